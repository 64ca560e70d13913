# The Win32 layer and the program.
enable_language(RC)

# cUnZip over the real unzip32.dll.
add_library(tarvolin_archive_win32 STATIC archive/unzip_library_win32.cpp)
target_link_libraries(tarvolin_archive_win32 PUBLIC tarvolin_archive base_wide user32)

add_library(tarvolin_win32 STATIC
  common/window_win32.cpp
  common/system_libraries_win32.cpp
  startup/registry_store_win32.cpp
  startup/frmstarting_win32.cpp
  startup/frmmsg_win32.cpp
  startup/launcherBas_win32.cpp
  panel/frmLauncher_win32.cpp
  panel/skin_image_win32.cpp
  panel/panel_drop_target_win32.cpp
  shell/launch_win32.cpp
  slots/frmOmake_win32.cpp
  slots/icon_picker_win32.cpp
  slots/frmAddSoft_win32.cpp
  shell/fileBas_win32.cpp
  archive/extraction_win32.cpp
  settings/clipboard_win32.cpp
  settings/frmsetting_win32.cpp
  settings/frmabout_win32.cpp
)
target_include_directories(tarvolin_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(tarvolin_win32 PUBLIC tarvolin_core tarvolin_archive_win32 base_wide base_ui_font advapi32 gdi32 user32)

add_executable(tarvolin WIN32 startup/main_win32.cpp ${PROJECT_SOURCE_DIR}/res/tarvolin.rc)
target_link_libraries(tarvolin PRIVATE tarvolin_win32)
target_link_options(tarvolin PRIVATE -municode)
set_source_files_properties(${PROJECT_SOURCE_DIR}/res/tarvolin.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/tarvolin.ico;${PROJECT_SOURCE_DIR}/res/logo.bmp;${PROJECT_SOURCE_DIR}/res/skin.bmp;${PROJECT_SOURCE_DIR}/res/indicator.bmp;${PROJECT_SOURCE_DIR}/res/tarvolin.manifest")
