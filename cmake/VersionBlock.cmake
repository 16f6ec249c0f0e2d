# Embeds a version block in an executable: the keys a Windows version resource
# carries, stored as "path=value" texts between two markers so that TIFileInfo can
# read them back from the file on disk. The strings stand under the block named by
# the language and code page, as in a version resource.
set(ZORV_VERSION_BLOCK_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_block.cpp.in)

# A text made safe for a C++ string literal.
function(zorv_c_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zorv_add_version_block target)
  cmake_parse_arguments(VB "" "DESCRIPTION;INTERNAL_NAME;ORIGINAL_FILENAME;PRODUCT;COMMENTS" "" ${ARGN})
  set(VB_COMPANY "XRB Zorvant")
  set(VB_COPYRIGHT "Copyright (C) XRB Zorvant")
  set(VB_TRADEMARKS "")
  set(VB_FILE_VERSION "${PROJECT_VERSION}")
  set(VB_PRODUCT_VERSION "${PROJECT_VERSION}")
  # Slovenian, Windows-1250: the language and code page of the original resources.
  set(VB_LANGUAGE "0424")
  set(VB_CODEPAGE "04E2")
  string(TOLOWER "${VB_LANGUAGE}${VB_CODEPAGE}" VB_STRING_BLOCK)
  foreach(key COMPANY COPYRIGHT TRADEMARKS FILE_VERSION PRODUCT_VERSION DESCRIPTION INTERNAL_NAME
              ORIGINAL_FILENAME PRODUCT COMMENTS)
    zorv_c_string(VB_${key} "${VB_${key}}")
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  configure_file(${ZORV_VERSION_BLOCK_TEMPLATE} ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
