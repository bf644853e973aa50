# COLVANE_SANITIZE builds every target with AddressSanitizer (leak checking
# included) and UndefinedBehaviorSanitizer. Any finding ends the program, so a
# test that triggers one fails instead of printing a warning nobody reads.
option(COLVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(COLVANE_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "COLVANE_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
