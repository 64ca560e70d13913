# The release archive: the program, whichever of our libraries were built, and the readme.
set(release_zip ${CMAKE_BINARY_DIR}/tarvolin-${PROJECT_VERSION}.zip)
set(release_files $<TARGET_FILE:tarvolin>)
foreach(library unlha32 unzip32)
  if(TARGET ${library})
    list(APPEND release_files $<TARGET_FILE:${library}>)
  endif()
endforeach()
set(release_dir ${CMAKE_BINARY_DIR}/release)
add_custom_command(
  OUTPUT ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${release_files} ${PROJECT_SOURCE_DIR}/res/readme.txt ${release_dir}
  COMMAND ${CMAKE_COMMAND} -E chdir ${release_dir} ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip .
  DEPENDS ${release_files} ${PROJECT_SOURCE_DIR}/res/readme.txt
  COMMENT "Making the release archive ${release_zip}"
  VERBATIM)
add_custom_target(release ALL DEPENDS ${release_zip})
