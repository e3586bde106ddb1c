# A program's version table, generated from the project into the build tree
# and compiled into the program, which registers it while it starts:
#   quenta_version_table(<target> [DESCRIPTION <text>] [ORIGINAL_NAME <name>])
# The file and product versions are the project's; the original file name is
# the target's output name unless given.
set(QUENTA_COMPANY "Quenta")
set(QUENTA_COPYRIGHT "Copyright (C) 2026 Quenta")

function(quenta_version_table target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;ORIGINAL_NAME" "" ${ARGN})
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${Quenta_DESCRIPTION}")
  endif()
  if(NOT ARG_ORIGINAL_NAME)
    get_target_property(output_name ${target} OUTPUT_NAME)
    set(ARG_ORIGINAL_NAME "${target}")
    if(output_name)
      set(ARG_ORIGINAL_NAME "${output_name}")
    endif()
  endif()
  set(values
    COMPANY "${QUENTA_COMPANY}"
    DESCRIPTION "${ARG_DESCRIPTION}"
    FILE_VERSION "${Quenta_VERSION_MAJOR}.${Quenta_VERSION_MINOR}.${Quenta_VERSION_PATCH}.0"
    INTERNAL_NAME "${target}"
    COPYRIGHT "${QUENTA_COPYRIGHT}"
    ORIGINAL_NAME "${ARG_ORIGINAL_NAME}"
    PRODUCT_NAME "${CMAKE_PROJECT_NAME}"
    PRODUCT_VERSION "${Quenta_VERSION}")
  # Each value becomes the body of a C++ wide string literal.
  while(values)
    list(POP_FRONT values key value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(QV_${key} "${value}")
  endwhile()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_table.cpp")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version_table.cpp.in" "${generated}" @ONLY)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
