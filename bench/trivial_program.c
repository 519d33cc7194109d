/* The anchor of the start-up benchmark: a C program that ends at once. */
int main(void) {
    return 0;
}
