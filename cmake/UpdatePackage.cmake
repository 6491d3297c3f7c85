# Packs the updater's package from a build folder: the installed tree with its VERSION file, as
# a .tar.gz whose members are relative to the tree's root.
# cmake -DBUILD_DIR=build -DVERSION=2.2.0 -DOUTPUT=dist/stintbar-2.2.0-linux-x86_64.tar.gz
#       -P cmake/UpdatePackage.cmake
foreach(var BUILD_DIR VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UpdatePackage.cmake needs -D${var}=…")
  endif()
endforeach()
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
string(RANDOM LENGTH 8 suffix)
set(stage "${BUILD_DIR}/update-package-${suffix}")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${stage}" --strip
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing into ${stage} failed")
endif()
file(WRITE "${stage}/VERSION" "${VERSION}\n")
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(COMMAND tar --owner=0 --group=0 --numeric-owner -czf "${OUTPUT}" -C "${stage}" .
                RESULT_VARIABLE packed)
file(REMOVE_RECURSE "${stage}")
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "packing ${OUTPUT} failed")
endif()
