# ZORV_SANITIZE builds everything with AddressSanitizer (with its LeakSanitizer) and
# UndefinedBehaviorSanitizer; any finding ends the process with an error.
option(ZORV_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ZORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ZORV_FUZZ builds the libFuzzer targets of the SQL and PL/SQL parsers and compilers
# (tests/fuzz), with AddressSanitizer and UndefinedBehaviorSanitizer on all they link; clang only.
option(ZORV_FUZZ "Build the libFuzzer targets of the SQL and PL/SQL parsers and compilers (clang)" OFF)

if(ZORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZORV_FUZZ needs clang: configure with the preset fuzz (scripts/fuzz)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
