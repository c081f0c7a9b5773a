// The reentrant forms of the system's time functions, with the caller's buffers.
#include "pvclock.h"

#include "relogio.h"

// Each wrapper returns null without calling the _r function when either pointer is null. Otherwise
// it passes on that function's result.
char *BIOSRTC_asctime(const struct tm *tm, char *buf) {
  if (tm == nullptr || buf == nullptr) {
    return nullptr;
  }
  return asctime_r(tm, buf);
}

char *BIOSRTC_ctime(const time_t *t, char *buf) {
  if (t == nullptr || buf == nullptr) {
    return nullptr;
  }
  return ctime_r(t, buf);
}

struct tm *BIOSRTC_gmtime(const time_t *t, struct tm *out) {
  if (t == nullptr || out == nullptr) {
    return nullptr;
  }
  return gmtime_r(t, out);
}

struct tm *BIOSRTC_localtime(const time_t *t, struct tm *out) {
  if (t == nullptr || out == nullptr) {
    return nullptr;
  }
  return localtime_r(t, out);
}

struct tm *BIOSRTC_agora_gmtime(struct tm *out) {
  // Only the seconds of le_agora are used, so an unreadable clock falls back to time(). The
  // microseconds are dropped.
  const time_t t = pvclock::le_agora().tv_sec;
  return BIOSRTC_gmtime(&t, out);
}

struct tm *BIOSRTC_agora_localtime(struct tm *out) {
  const time_t t = pvclock::le_agora().tv_sec;
  return BIOSRTC_localtime(&t, out);
}
