# Run by CPack on the staged files: strips the programs as Debian's dh_strip
# does, the symbols and also the compiler's .comment and .note sections,
# which plain strip (CPACK_STRIP_FILES) leaves in.
file(GLOB programme "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programme)
  message(FATAL_ERROR "no programs staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(programm IN LISTS programme)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded ${programm}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
