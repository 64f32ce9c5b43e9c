#pragma once

// True in a build under AddressSanitizer or ThreadSanitizer. Their allocators replace the C library's
// (its arenas, its trimming) and they reserve address space of their own, so what a test measures of
// the C library's heap or of an address space limit says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool UnderSanitizer = true;
#else
inline constexpr bool UnderSanitizer = false;
#endif
#else
inline constexpr bool UnderSanitizer = false;
#endif
