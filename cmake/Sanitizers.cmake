# ZORV_SANITIZE builds everything with AddressSanitizer (with its LeakSanitizer) and
# UndefinedBehaviorSanitizer; any finding ends the process with an error.
option(ZORV_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ZORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
