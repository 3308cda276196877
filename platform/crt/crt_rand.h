/* The Microsoft-compatible random generator (see platform/crt/crt.h).
 * Plain C so that C sources can use it too. Force-including this header with
 * CRT_RAND_REPLACE_LIBC defined (-include platform/crt/crt_rand.h
 * -DCRT_RAND_REPLACE_LIBC) points rand, srand and RAND_MAX of that source at
 * this generator; Lua's math.random is built that way so scripts see the
 * Microsoft range. */
#ifndef PLATFORM_CRT_CRT_RAND_H
#define PLATFORM_CRT_CRT_RAND_H

#define CRT_RAND_MAX 32767

#ifdef __cplusplus
extern "C" {
#endif
int crt_rand(void);
void crt_srand(unsigned int seed);
#ifdef __cplusplus
}
#endif

#ifdef CRT_RAND_REPLACE_LIBC
#include <stdlib.h>
#undef RAND_MAX
#define RAND_MAX CRT_RAND_MAX
#define rand crt_rand
#define srand crt_srand
#endif

#endif
