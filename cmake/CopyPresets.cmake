# Included with SOURCE (a data folder) and DEST (an application folder) set. The starter presets
# of a frame family, its list and its previews under Pre_data/, are copied as one, and only
# where the family has no presets yet (no list, or an empty list and no preview): the user's own
# presets are never replaced, and no starter preview lands beside a list without its record.
foreach(family "Presets.lst|Frames" "P_Oval.lst|Ovals" "Pre_mask.lst|Mask" "PreBor.lst|Borders"
               "Complex.lst|Complex")
  string(REPLACE "|" ";" family "${family}")
  list(GET family 0 list_file)
  list(GET family 1 folder)
  if(NOT EXISTS "${SOURCE}/${list_file}")
    continue()
  endif()
  set(to_folder "${DEST}/Pre_data/${folder}")
  if(EXISTS "${DEST}/${list_file}")
    file(SIZE "${DEST}/${list_file}" size)
    file(GLOB previews "${to_folder}/*.bmp" "${to_folder}/*.BMP")
    if(size GREATER 0 OR previews)
      continue()
    endif()
  endif()
  file(MAKE_DIRECTORY "${to_folder}")
  file(GLOB starters "${SOURCE}/Pre_data/${folder}/*.bmp")
  foreach(from ${starters})
    get_filename_component(name "${from}" NAME)
    file(COPY_FILE "${from}" "${to_folder}/${name}")
  endforeach()
  file(COPY_FILE "${SOURCE}/${list_file}" "${DEST}/${list_file}")
endforeach()
