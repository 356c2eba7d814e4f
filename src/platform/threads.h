#pragma once
// Whether this build can start threads. The browser build runs without shared
// memory (it needs no special headers from the server that way), so the work
// a thread would do there is done on the main thread instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BINDAY_THREADS 0
#else
#define BINDAY_THREADS 1
#endif
