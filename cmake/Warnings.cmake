# One interface target that carries the project's warning and sanitizer flags to every target.
add_library(marrowick_warnings INTERFACE)
add_library(Marrowick::Warnings ALIAS marrowick_warnings)
target_compile_options(marrowick_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>
  $<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<BOOL:${MARROWICK_WERROR}>>:-Werror>
  # Names the implementation keeps for itself (_Upper, __any); clang-tidy leaves this rule to
  # the clang build. Not for a target moc runs for: moc names its tables after the classes,
  # their "::" as "__".
  $<$<AND:$<CXX_COMPILER_ID:Clang>,$<NOT:$<BOOL:$<TARGET_PROPERTY:AUTOMOC>>>>:-Wreserved-identifier>
  # GCC 12's optimizers take std::string's own copies, inlined from libstdc++ at -O2 and above,
  # for overlapping memcpy calls of 2^63 bytes (GCC bugs 105329 and 105651): there -Wrestrict says
  # nothing about our code. It warns in optimized builds only, and the debug build's commands are
  # clang-tidy's, which knows no -Wrestrict.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
if(MARROWICK_SANITIZE)
  # Undefined behaviour stops the program, so a report fails its test rather than scrolling by.
  # GCC's "undefined" leaves out float-cast-overflow, a double converted to an integer type that
  # cannot hold it; the pixel and sample arithmetic converts doubles throughout, so it is asked
  # for by name.
  target_compile_options(marrowick_warnings INTERFACE
    -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  target_link_options(marrowick_warnings INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
