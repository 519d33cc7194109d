/* A child for process-stream tests. With "--fds" it prints how many of the
 * file descriptors above standard error that it inherited are pipes and how
 * many name a file called "korvo-marker" ("pipes=N marker=M"), and ends.
 * Otherwise it prints its arguments one per line in brackets, then answers each input line "got <line>" on stdout and
 * "err <line>" on stderr, until "quit" or the end of its input. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void countInherited(int* pipes, int* markers) {
    DIR* dir = opendir("/proc/self/fd");
    struct dirent* e;
    *pipes = *markers = 0;
    while (dir && (e = readdir(dir))) {
        const int fd = atoi(e->d_name);
        if (e->d_name[0] == '.' || fd <= 2 || fd == dirfd(dir)) continue;
        char link[64], target[512];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (strncmp(target, "pipe:", 5) == 0) ++*pipes;
        if (strstr(target, "korvo-marker")) ++*markers;
    }
    if (dir) closedir(dir);
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--fds") == 0) {
        int pipes, markers;
        countInherited(&pipes, &markers);
        printf("pipes=%d marker=%d\n", pipes, markers);
        return 0;
    }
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
