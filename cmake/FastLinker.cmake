# Links with mold where the compiler can use it: the suite's fifty-odd programs each link Qt and
# the project's libraries, which GNU ld takes seconds for and mold a fraction of one.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" MARROWICK_LINKER_MOLD)
if(MARROWICK_LINKER_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
