/* Starts a program and reports, as the X server sees it, when its window of a given size
 * is mapped, how much memory the process holds once it has settled, and how long the
 * window takes to move fully onto the screen after the pointer touches its left-edge tab.
 *
 *   launcher_probe WIDTH HEIGHT OPEN COMMAND [ARG...]
 *
 * OPEN is 1 to touch the tab and wait for the window to stand at x = 0, 0 to skip that.
 * Prints one line: "map_ms X Y peak_kb rss_kb open_ms cpu_ms open_peak_kb" (open_ms and open_peak_kb,
 * the peak once the open panel has settled, are -1 when skipped; cpu_ms is the processor time all the process's threads had used when the window was mapped,
 * a figure that a busy machine disturbs less than the wall time). 
 * The process is killed at the end. Exit status 1 when the window never appeared. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const double kTimeoutMs = 20000;

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* A window may be gone by the time it is looked at; that is no failure of ours. */
static int ignoreErrors(Display *display, XErrorEvent *error) {
  (void)display;
  (void)error;
  return 0;
}

/* Waits for the next event until the deadline; 0 when the time ran out. */
static int nextEvent(Display *display, XEvent *event, double deadline) {
  while (!XPending(display)) {
    const double left = deadline - nowMs();
    if (left <= 0) return 0;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)left + 1);
  }
  XNextEvent(display, event);
  return 1;
}

static int hasSize(Display *display, Window window, int width, int height, int *x, int *y) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return 0;
  *x = a.x;
  *y = a.y;
  return a.width == width && a.height == height;
}

/* The id of the mapped window of that size, or 0 when none came before the deadline. */
static Window waitMapped(Display *display, int width, int height, double deadline, int *x, int *y) {
  XEvent event;
  while (nextEvent(display, &event, deadline)) {
    if (event.type == MapNotify && hasSize(display, event.xmap.window, width, height, x, y))
      return event.xmap.window;
  }
  return 0;
}

static long cpuTicks(pid_t pid) {
  char path[64], line[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE *file = fopen(path, "r");
  if (!file) return -1;
  const char *got = fgets(line, sizeof line, file);
  fclose(file);
  const char *end = got ? strrchr(line, ')') : NULL;
  long utime = 0, stime = 0;
  if (!end || sscanf(end + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
  return utime + stime;
}

/* Processor time of every thread of the process so far, from the scheduler's own count. */
static double cpuMs(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR *tasks = opendir(path);
  if (!tasks) return -1;
  double total = 0;
  for (struct dirent *task; (task = readdir(tasks));) {
    if (task->d_name[0] == '.') continue;
    char file[400];
    snprintf(file, sizeof file, "%s/%s/schedstat", path, task->d_name);
    FILE *in = fopen(file, "r");
    unsigned long long ns = 0;
    if (in && fscanf(in, "%llu", &ns) == 1) total += ns / 1e6;
    if (in) fclose(in);
  }
  closedir(tasks);
  return total;
}

/* Waits until the process has used no processor time for 200 ms: its start-up is over. */
static void waitIdle(pid_t pid) {
  long last = cpuTicks(pid);
  double quietSince = nowMs();
  const double deadline = quietSince + kTimeoutMs;
  while (nowMs() < deadline && nowMs() - quietSince < 200) {
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, NULL);
    const long ticks = cpuTicks(pid);
    if (ticks != last) quietSince = nowMs();
    last = ticks;
  }
}

static long statusKb(pid_t pid, const char *field) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *file = fopen(path, "r");
  long kb = -1;
  if (!file) return kb;
  const size_t length = strlen(field);
  while (fgets(line, sizeof line, file))
    if (strncmp(line, field, length) == 0) kb = strtol(line + length, NULL, 10);
  fclose(file);
  return kb;
}

/* Touches the tab at the screen's left edge and waits until the window stands at x = 0. */
static double openFromTab(Display *display, Window window, int y, int height) {
  Window root = DefaultRootWindow(display);
  const double start = nowMs();
  XWarpPointer(display, None, root, 0, 0, 0, 0, 0, y + height / 2);
  XFlush(display);
  XEvent event;
  while (nextEvent(display, &event, start + kTimeoutMs))
    if (event.type == ConfigureNotify && event.xconfigure.window == window && event.xconfigure.x == 0)
      return nowMs() - start;
  return -1;
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT OPEN COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const int width = atoi(argv[1]), height = atoi(argv[2]), open = atoi(argv[3]);
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  Window root = DefaultRootWindow(display);
  /* The pointer rests mid-screen, away from the tab, as a user's would. */
  XWarpPointer(display, None, root, 0, 0, 0, 0, DisplayWidth(display, 0) / 2, DisplayHeight(display, 0) / 2);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  int x = 0, y = 0;
  const Window window = waitMapped(display, width, height, start + kTimeoutMs, &x, &y);
  const double mapped = nowMs() - start;
  const double cpu = window ? cpuMs(pid) : -1;
  long peak = -1, resident = -1, openPeak = -1;
  double opened = -1;
  if (window) {
    waitIdle(pid);
    peak = statusKb(pid, "VmHWM:");
    resident = statusKb(pid, "VmRSS:");
    if (open) opened = openFromTab(display, window, y, height);
    if (open && opened >= 0) {
      waitIdle(pid);
      openPeak = statusKb(pid, "VmHWM:");
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  if (!window) {
    fprintf(stderr, "no %dx%d window within %.0f ms\n", width, height, kTimeoutMs);
    return 1;
  }
  printf("%.1f %d %d %ld %ld %.1f %.1f %ld\n", mapped, x, y, peak, resident, opened, cpu, openPeak);
  return 0;
}
