# Where an installed program keeps its files: the two programs in bin/, what ships beside
# the main program (the sample, the help, the troubleshooting text) in share/tavelin/,
# which the program takes as its folder when it runs from bin/, and the desktop's entries:
# a launcher for each program with its icon, and the document type, whose names come from
# the string table's document strings (string 129) so the desktop and the open dialog agree.
include(GNUInstallDirs)

set(TAVELIN_MIME_TYPE "application/x-tavelin")

# Field `index` of string `id` of resources/strings/app.txt, whose fields are split at "\n".
function(tv_string_field out id index)
  file(STRINGS ${PROJECT_SOURCE_DIR}/resources/strings/app.txt lines REGEX "^${id}\t" ENCODING UTF-8)
  list(GET lines 0 line)
  string(REGEX REPLACE "^${id}\t" "" text "${line}")
  string(REPLACE "\\n" ";" fields "${text}")
  list(GET fields ${index} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# String 129: window title, document name, new-file name, filter, extension, type id, type name.
tv_string_field(TAVELIN_DOC_EXT 129 4)
tv_string_field(TAVELIN_DOC_TYPE_NAME 129 6)
tv_string_field(TAVELIN_APP_NAME 128 0)
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/strings/compact.txt compact_title REGEX "^40401\t" ENCODING UTF-8)
string(REGEX REPLACE "^40401\t" "" TAVELIN_COMPACT_NAME "${compact_title}")

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
configure_file(${desktop_dir}/tavelin.desktop.in ${PROJECT_BINARY_DIR}/desktop/tavelin.desktop @ONLY)
configure_file(${desktop_dir}/sorvent.desktop.in ${PROJECT_BINARY_DIR}/desktop/sorvent.desktop @ONLY)
configure_file(${desktop_dir}/tavelin-mime.xml.in ${PROJECT_BINARY_DIR}/desktop/tavelin.xml @ONLY)

install(TARGETS tavelin sorvent tavelin-metafile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(program_files ${CMAKE_INSTALL_DATADIR}/tavelin)
install(FILES ${PROJECT_BINARY_DIR}/app/Help.html ${PROJECT_BINARY_DIR}/app/FAQ.txt
              "${PROJECT_BINARY_DIR}/app/范例.odb"
        DESTINATION ${program_files})
install(DIRECTORY "${PROJECT_BINARY_DIR}/app/范例.files" DESTINATION ${program_files})
install(FILES ${PROJECT_BINARY_DIR}/desktop/tavelin.desktop ${PROJECT_BINARY_DIR}/desktop/sorvent.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/desktop/tavelin.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable)
install(FILES ${desktop_dir}/tavelin.svg ${desktop_dir}/sorvent.svg DESTINATION ${icons}/apps)
install(FILES ${desktop_dir}/tavelin.svg DESTINATION ${icons}/mimetypes RENAME application-x-tavelin.svg)

# The install itself, checked with the desktop's own tools.
add_test(NAME desktop_install
         COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/install_test.sh ${PROJECT_BINARY_DIR} ${TAVELIN_MIME_TYPE})
