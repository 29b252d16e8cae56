/* Starts a program and ends it as soon as a top-level window whose title holds a given text is
 * mapped; prints the time from the start to that moment. Timed from outside (hyperfine) it is
 * "start to main window mapped" of the editor.
 *
 *   map_wait [-t title-text] [-s timeout-seconds] program [args...]
 *
 * Needs a real X server (Xvfb will do) and no window manager in between, so that the map is
 * seen on the root window itself. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static int TitleHolds(Display* d, Window w, const char* text)
{
    int found = 0;
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        found = strstr((const char*)data, text) != NULL;
        XFree(data);
        if (found)
            return 1;
    }
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        found = strstr(name, text) != NULL;
        XFree(name);
    }
    return found;
}

static int IgnoreErrors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e; /* a window that went away while we looked at it */
    return 0;
}

int main(int argc, char** argv)
{
    const char* title = "appconfig.h";
    double timeout = 30;
    int opt;
    while ((opt = getopt(argc, argv, "+t:s:")) != -1) {
        if (opt == 't')
            title = optarg;
        else if (opt == 's')
            timeout = atof(optarg);
        else
            return 2;
    }
    if (optind >= argc) {
        fprintf(stderr, "usage: map_wait [-t title-text] [-s timeout] program [args...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "map_wait: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(d));
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    if (child < 0)
        return 2;

    int rc = 1;
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type != MapNotify || ev.xmap.override_redirect)
                continue;
            XSync(d, False);
            if (TitleHolds(d, ev.xmap.window, title)) {
                printf("%.1f ms\n", (Now() - start) * 1000.0);
                rc = 0;
                goto done;
            }
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "map_wait: the program ended before its window was mapped\n");
            return 1;
        }
        const double left = timeout - (Now() - start);
        if (left <= 0) {
            fprintf(stderr, "map_wait: no window titled \"%s\" within %.0f s\n", title, timeout);
            break;
        }
        poll(&pfd, 1, left < 0.1 ? (int)(left * 1000) + 1 : 100);
    }
done:
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return rc;
}
