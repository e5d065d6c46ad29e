# Dependencies are found at configure time and named by the Debian packages that provide
# them (scripts/setup.sh installs every one), so a machine that lacks one learns which
# package to install before anything compiles.
#
# pkg-config reads only a module's .pc file: a library its link line names whose
# development package is missing (libwmf's names expat and jpeg, which Debian's libwmf-dev
# does not pull in) would otherwise be found missing only when the first program links.
# tv_pkg looks for every library and include folder of the line here instead.
#
# tv_pkg(<prefix> <module>... [OPTIONAL] [GLOBAL] [WITHOUT <what the build leaves out>])
#   The imported target PkgConfig::<prefix> of the pkg-config modules. When a module, a
#   library of their link line or an include folder they name is missing, a required
#   dependency stops the configure with the packages to install; an optional one says so
#   with WITHOUT and sets <prefix>_FOUND to FALSE in the caller, which must then leave the
#   target unlinked. GLOBAL makes the target visible in every directory.
#
# tv_find_package(<name> PACKAGES <package>... [LIBRARIES <library>...] [ARGS <arguments>...])
#   find_package(<name> <arguments>) that stops the configure with the packages to install
#   when the package, or one of the LIBRARIES its targets link, is missing. A package's own
#   target files stop the configure naming only the missing file, so the LIBRARIES are
#   looked for first.
#
# tv_find_program(<var> <program> PACKAGE <package> WITHOUT <what is left out>)
#   A program the built programs run rather than link: <var> is its path when found. When
#   it is missing the configure goes on and says which package to install and what the
#   programs leave out meanwhile; they look for it each time they need it, so installing
#   it needs no new configure.
#
# tv_require_link_flags(<what> <packages> <source> <flags>...)
#   Stops the configure with the packages to install when the compiler cannot build
#   <source> into a program with <flags> (clang's sanitizer and fuzzer runtimes are a
#   package of their own).

find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config is missing: install pkg-config "
                      "(scripts/setup.sh installs every package the build needs)")
endif()

# The Debian package of each pkg-config module, library (-l<name>) and include folder the
# link lines name. What is not listed is named by its file.
set(TV_DEBIAN_PACKAGES
  sqlite3 libsqlite3-dev  odbc unixodbc-dev  libsodium libsodium-dev  sodium libsodium-dev
  minizip libminizip-dev  zlib zlib1g-dev  z zlib1g-dev  xlsxwriter libxlsxwriter-dev
  libwmf libwmf-dev  wmf libwmf-dev  wmflite libwmf-dev  freetype libfreetype-dev
  freetype2 libfreetype-dev  X11 libx11-dev  expat libexpat1-dev  jpeg libjpeg-dev
  png libpng-dev  libpng16 libpng-dev  m libc6-dev  pthread libc6-dev  xcb libxcb1-dev)

# The package of `name` (a module, a library or an include folder's name) into `out`, or
# `fallback` when the list does not hold it.
function(tv_debian_package out name fallback)
  list(FIND TV_DEBIAN_PACKAGES ${name} at)
  math(EXPR odd "${at} % 2")
  if(at GREATER_EQUAL 0 AND odd EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET TV_DEBIAN_PACKAGES ${at} package)
    set(${out} ${package} PARENT_SCOPE)
  else()
    set(${out} "${fallback}" PARENT_SCOPE)
  endif()
endfunction()

# The configure stops: `what` lacks the pieces in `missing` ("<package> (<piece>)" each) of
# the packages in `packages`.
function(tv_stop_missing what packages missing)
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages " " install)
  list(JOIN missing ", " pieces)
  message(FATAL_ERROR "${what}: missing ${pieces}. Install with\n"
                      "  apt-get install --no-install-recommends ${install}\n"
                      "(scripts/setup.sh installs every package the build needs) and configure again.")
endfunction()

function(tv_pkg prefix)
  cmake_parse_arguments(ARG "OPTIONAL;GLOBAL" "WITHOUT" "" ${ARGN})
  set(modules ${ARG_UNPARSED_ARGUMENTS})
  set(global "")
  if(ARG_GLOBAL)
    set(global GLOBAL)
  endif()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${global} ${modules})

  set(missing "")
  set(packages "")
  if(NOT ${prefix}_FOUND)
    foreach(module IN LISTS modules)
      execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --exists ${module} RESULT_VARIABLE absent)
      if(absent)
        tv_debian_package(package ${module} "the package with ${module}.pc")
        list(APPEND missing "${package} (pkg-config module ${module})")
        list(APPEND packages ${package})
      endif()
    endforeach()
  else()
    # pkg_check_modules keeps the bare name of a library it did not find on disk.
    foreach(library IN LISTS ${prefix}_LINK_LIBRARIES)
      if(NOT IS_ABSOLUTE "${library}" AND NOT library MATCHES "^-")
        tv_debian_package(package ${library} "the package with lib${library}.so")
        list(APPEND missing "${package} (-l${library})")
        list(APPEND packages ${package})
      endif()
    endforeach()
    foreach(folder IN LISTS ${prefix}_INCLUDE_DIRS)
      if(NOT IS_DIRECTORY "${folder}")
        get_filename_component(name "${folder}" NAME)
        tv_debian_package(package ${name} "the package with ${folder}")
        list(APPEND missing "${package} (${folder})")
        list(APPEND packages ${package})
      endif()
    endforeach()
  endif()

  list(JOIN modules " " names)
  if(NOT missing)
    get_property(reported GLOBAL PROPERTY TV_PKG_REPORTED)
    foreach(module IN LISTS modules)
      set(version ${${prefix}_${module}_VERSION})
      if(NOT version)
        set(version ${${prefix}_VERSION})
      endif()
      if(NOT module IN_LIST reported)
        message(STATUS "Found ${module} ${version}")
        set_property(GLOBAL APPEND PROPERTY TV_PKG_REPORTED ${module})
      endif()
    endforeach()
    set(${prefix}_FOUND TRUE PARENT_SCOPE)
  elseif(ARG_OPTIONAL)
    list(REMOVE_DUPLICATES packages)
    list(JOIN missing ", " pieces)
    list(JOIN packages " " install)
    message(STATUS "${names} left out, missing ${pieces}: ${ARG_WITHOUT} "
                   "(apt-get install ${install} and configure again to build with it)")
    set(${prefix}_FOUND FALSE PARENT_SCOPE)
  else()
    tv_stop_missing("${names}" "${packages}" "${missing}")
  endif()
endfunction()

macro(tv_find_package name)
  cmake_parse_arguments(_tv_find "" "" "PACKAGES;LIBRARIES;ARGS" ${ARGN})
  set(_tv_find_missing "")
  foreach(_tv_find_library IN LISTS _tv_find_LIBRARIES)
    find_library(TV_LIBRARY_${_tv_find_library} ${_tv_find_library})
    mark_as_advanced(TV_LIBRARY_${_tv_find_library})
    if(NOT TV_LIBRARY_${_tv_find_library})
      list(APPEND _tv_find_missing "lib${_tv_find_library}")
    endif()
  endforeach()
  if(NOT _tv_find_missing)
    find_package(${name} ${_tv_find_ARGS})
    if(NOT ${name}_FOUND)
      set(_tv_find_missing "its CMake package files (the messages above say which)")
    endif()
  endif()
  if(_tv_find_missing)
    tv_stop_missing("${name}" "${_tv_find_PACKAGES}" "${_tv_find_missing}")
  endif()
endmacro()

function(tv_find_program var program)
  cmake_parse_arguments(ARG "" "PACKAGE;WITHOUT" "" ${ARGN})
  find_program(${var} ${program})
  mark_as_advanced(${var})
  if(${var})
    message(STATUS "Found ${program}: ${${var}}")
  else()
    # A failed search is not kept: the next configure, after the install, looks again.
    unset(${var} CACHE)
    message(STATUS "${program} missing: ${ARG_WITHOUT} until the package ${ARG_PACKAGE} is installed "
                   "(apt-get install ${ARG_PACKAGE}; the programs find it without a new configure)")
  endif()
endfunction()

function(tv_require_link_flags what packages source)
  include(CheckCXXSourceCompiles)
  string(MAKE_C_IDENTIFIER "TV_LINKS_${what}" result)
  list(JOIN ARGN " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${source}" ${result})
  if(NOT ${result})
    # A failed check is cached too; the next configure, after the install, checks again.
    unset(${result} CACHE)
    list(JOIN ARGN " " flags)
    tv_stop_missing("${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}'s ${what}" "${packages}"
                    "${packages} (a program does not link with ${flags})")
  endif()
endfunction()
