# cmake -DWQLIB_DIR=<Classes/WqLib> -P IncludeBoundary.cmake
# The include path keeps the game out of WqLib; a relative include ("../Model.h") would walk
# around it, so none may leave the folder.
file(GLOB files ${WQLIB_DIR}/*.h ${WQLIB_DIR}/*.cpp)
set(found "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
  foreach(line ${lines})
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "WqLib includes from outside its folder:\n${text}")
endif()
