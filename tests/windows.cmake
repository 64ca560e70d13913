# Windows tests: run by ctest under Wine (tools/test.sh starts the display and the prefix).
add_executable(recorder WIN32 support/recorder_win32.cpp)
target_link_libraries(recorder PRIVATE tarvolin_win32)
target_link_options(recorder PRIVATE -municode)
add_executable(window_texts WIN32 support/window_texts_win32.cpp)
target_link_libraries(window_texts PRIVATE tarvolin_win32)
target_link_options(window_texts PRIVATE -municode)
add_executable(instance_claim support/instance_claim_win32.cpp support/launcher_claim_win32.cpp)
target_include_directories(instance_claim PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(instance_claim PRIVATE -municode)
add_executable(drag_source WIN32 support/drag_source_win32.cpp support/file_list_win32.cpp)
target_include_directories(drag_source PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(drag_source PRIVATE ole32 shell32 uuid)
target_link_options(drag_source PRIVATE -municode)
add_executable(three_icons WIN32 slots/three_icons_win32.cpp slots/three_icons.rc)
target_link_options(three_icons PRIVATE -municode)

tarvolin_test(tarvolin_win32_tests
  SOURCES
    startup/registry_store_wintest.cpp
    startup/single_instance_wintest.cpp
    panel/frmLauncher_wintest.cpp
    panel/skin_image_wintest.cpp
    shell/fileBas_wintest.cpp
    shell/dialogs_wintest.cpp
    settings/clipboard_wintest.cpp
    settings/frmsetting_wintest.cpp
    slots/icon_picker_wintest.cpp
    slots/frmAddSoft_wintest.cpp
    support/launcher_process_win32.cpp
    support/launcher_claim_win32.cpp
    support/files_win32.cpp
    support/file_list_win32.cpp
    support/dialog_user_win32.cpp
    ${PROJECT_SOURCE_DIR}/res/tarvolin.rc
  LIBS tarvolin_win32)
target_include_directories(tarvolin_win32_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tarvolin_win32_tests PRIVATE shell32 ole32 uuid)
add_dependencies(tarvolin_win32_tests tarvolin recorder window_texts instance_claim drag_source three_icons)

# The extraction's Windows layer over a stand-in library and over our own two.
add_library(stand_in_archiver SHARED archive/stand_in_archiver_win32.cpp archive/stand_in_archiver.def)
set_target_properties(stand_in_archiver PROPERTIES PREFIX "")
find_package(ZLIB REQUIRED)
tarvolin_test(tarvolin_extraction_tests SOURCES archive/extraction_wintest.cpp LIBS tarvolin_win32 archiver_common ZLIB::ZLIB)
target_include_directories(tarvolin_extraction_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/archivers
                                                             ${PROJECT_SOURCE_DIR}/archivers)
add_dependencies(tarvolin_extraction_tests stand_in_archiver unlha32 unzip32)

# End-to-end scenarios: shell scripts that drive the real program with xdotool.
file(GLOB scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*.sh)
foreach(scenario ${scenarios})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${scenario} $<TARGET_FILE_DIR:tarvolin>)
  set_tests_properties(e2e_${name} PROPERTIES LABELS "e2e" TIMEOUT 300 RESOURCE_LOCK wine_desktop)
endforeach()

add_test(NAME tarvolin_binary COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/check_binary.sh $<TARGET_FILE:tarvolin> --gui)
set_tests_properties(tarvolin_binary PROPERTIES LABELS "windows")
