# SPDX-License-Identifier: GPL-3.0-or-later
# ft757_header_view(TARGET SCOPE DIR FOLDER): TARGET (and, with SCOPE PUBLIC
# or INTERFACE, what links it) sees the headers of DIR as "FOLDER/NAME.h",
# through a folder of links to them alone in the build tree: a header is
# included by its folder, and only by what links the library it belongs to.
function(ft757_header_view target scope dir folder)
  set(view ${CMAKE_BINARY_DIR}/headers/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${view}/${folder}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()
