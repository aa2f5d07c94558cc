# `cmake --install BUILD --prefix P`: the game as a Linux desktop application, with its desktop
# entry, icons drawn at build time and AppStream metainfo, all named by the app id.
include(GNUInstallDirs)
install(TARGETS tiptoe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(TIPTOE_ICON_SIZES 32 48 64 128 256 512)
find_path(STB_WRITE_INCLUDE_DIR stb/stb_image_write.h)
if(STB_WRITE_INCLUDE_DIR)
  add_executable(tiptoe_icons src/app/icon_maker.cpp src/app/icon_art.cpp)
  target_include_directories(tiptoe_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(tiptoe_icons SYSTEM PRIVATE ${STB_WRITE_INCLUDE_DIR})
  target_compile_options(tiptoe_icons PRIVATE -Wall -Wextra)
  set(ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)
  set(ICON_FILES)
  foreach(size ${TIPTOE_ICON_SIZES})
    list(APPEND ICON_FILES ${ICON_DIR}/${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}
    COMMAND tiptoe_icons ${ICON_DIR} ${TIPTOE_ICON_SIZES}
    DEPENDS tiptoe_icons
    VERBATIM)
  add_custom_target(tiptoe_icon_files ALL DEPENDS ${ICON_FILES})
  foreach(size ${TIPTOE_ICON_SIZES})
    install(FILES ${ICON_DIR}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TIPTOE_APP_ID}.png)
  endforeach()
else()
  message(STATUS "tiptoe: stb_image_write.h missing (scripts/deps desktop); the install has no icons")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/data/linux/${TIPTOE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/data/linux/${TIPTOE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/generated/${TIPTOE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/${TIPTOE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
