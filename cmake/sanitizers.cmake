# COLVANE_SANITIZE=ON builds every target with AddressSanitizer (leak checking
# included) and UndefinedBehaviorSanitizer; COLVANE_SANITIZE=thread builds it
# with ThreadSanitizer instead, for the run's worker threads. Any finding ends
# the program, so a test that triggers one fails instead of printing a warning
# nobody reads.
set(COLVANE_SANITIZE OFF CACHE STRING "Sanitizers: OFF, ON (address and undefined) or thread")

if(COLVANE_SANITIZE STREQUAL "thread")
  if(MSVC)
    message(FATAL_ERROR "COLVANE_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(COLVANE_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "COLVANE_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
