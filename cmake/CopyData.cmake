# cmake -DSOURCE=<data folder> -DDEST=<application folder> -P CopyData.cmake
# Copies every file of SOURCE into DEST when it is missing there or older than the source. What
# the program itself writes — the settings files (*.kdt, Dirs.lst), the preset lists (*.lst) and
# the preset previews under Pre_data/ — is copied only when missing, so a build never overwrites
# what the user saved.
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${SOURCE}")
  return()
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(rel ${files})
  set(from "${SOURCE}/${rel}")
  set(to "${DEST}/${rel}")
  get_filename_component(name "${rel}" NAME)
  if(EXISTS "${to}")
    if(name MATCHES "\\.(kdt|lst)$" OR rel MATCHES "^Pre_data/")
      continue()
    endif()
    if(NOT "${from}" IS_NEWER_THAN "${to}")
      continue()
    endif()
  endif()
  get_filename_component(dir "${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${from}" "${to}")
endforeach()
