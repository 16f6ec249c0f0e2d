# Embeds a version block in an executable: the keys a Windows version resource
# carries, stored as "key=value" texts between two markers so that TIFileInfo can
# read them back from the file on disk.
set(ZORV_VERSION_BLOCK_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_block.cpp.in)

function(zorv_add_version_block target)
  cmake_parse_arguments(VB "" "DESCRIPTION;INTERNAL_NAME;ORIGINAL_FILENAME;PRODUCT;COMMENTS" "" ${ARGN})
  set(VB_COMPANY "XRB Zorvant")
  set(VB_COPYRIGHT "Copyright (C) XRB Zorvant")
  set(VB_TRADEMARKS "")
  set(VB_FILE_VERSION "${PROJECT_VERSION}")
  set(VB_PRODUCT_VERSION "${PROJECT_VERSION}")
  # Slovenian, Windows-1250: the language and code page of the original resources.
  set(VB_TRANSLATION "0424 04E2")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  configure_file(${ZORV_VERSION_BLOCK_TEMPLATE} ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
