/* A child for process-stream tests: prints its arguments one per line in
 * brackets, then answers each input line "got <line>" on stdout and
 * "err <line>" on stderr, until "quit" or the end of its input. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) printf("[%s]\n", argv[i]);
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strcmp(line, "quit") == 0) break;
        printf("got %s\n", line);
        fflush(stdout);
        fprintf(stderr, "err %s\n", line);
        fflush(stderr);
    }
    return 0;
}
