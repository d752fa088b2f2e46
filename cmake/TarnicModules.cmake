# Optional modules. Each is a cache variable TARNIC_BUILD_<NAME> that takes AUTO (the default),
# ON or OFF. AUTO is decided anew at every configure from the dependencies found then, so that a
# tree configured before a package was installed builds the module once it is; an explicit OFF
# stays off, and an explicit ON whose dependencies are missing stops the configure with their
# names. Every module's state and its reason go into one table, printed at the end.
include_guard(GLOBAL)

# Sets `out` to AUTO, ON or OFF for the value of a module's variable: CMake's true and false
# constants count as ON and OFF, an empty value as AUTO; anything else leaves it empty.
function(tarnic_module_choice value out)
  string(TOUPPER "${value}" upper)
  if(upper STREQUAL "" OR upper STREQUAL "AUTO")
    set(choice AUTO)
  elseif("${value}")
    set(choice ON)
  elseif(upper MATCHES "^(OFF|NO|FALSE|N|0|IGNORE|NOTFOUND|.*-NOTFOUND)$")
    set(choice OFF)
  else()
    set(choice "")
  endif()
  set(${out} "${choice}" PARENT_SCOPE)
endfunction()

# Decides the module that `variable` switches, whose value is `value`, where `missing` lists
# what it needs and was not found and `needs` says what it needs. Sets `out_state` to ON or OFF
# and `out_why` to the table's reason; sets `out_error` to the configure's error message where
# the value cannot be met, and empties it otherwise.
function(tarnic_decide_module variable value needs missing out_state out_why out_error)
  tarnic_module_choice("${value}" choice)
  list(JOIN missing ", " missing_text)
  set(state OFF)
  set(why "")
  set(error "")
  if(choice STREQUAL "")
    set(error "${variable} is '${value}': it takes AUTO (the default: built when its "
              "dependencies are found), ON or OFF")
  elseif(choice STREQUAL "OFF")
    set(why "${variable}=${value}")
  elseif(NOT missing_text STREQUAL "")
    set(why "missing ${missing_text}")
    if(choice STREQUAL "ON")
      set(error "${variable} is ${value}, but the module needs ${needs}, and this is "
                "missing: ${missing_text}. Install it, or set ${variable} to AUTO or OFF")
    endif()
  else()
    set(state ON)
    if(choice STREQUAL "ON")
      set(why "${variable}=${value}, with ${needs}")
    else()
      set(why "found ${needs}")
    endif()
  endif()
  string(CONCAT error ${error})
  set(${out_state} ${state} PARENT_SCOPE)
  set(${out_why} "${why}" PARENT_SCOPE)
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

# Adds a row to the table that tarnic_print_modules prints.
function(tarnic_module_row name state why)
  set_property(GLOBAL APPEND PROPERTY TARNIC_MODULE_NAMES "${name}")
  set_property(GLOBAL PROPERTY "TARNIC_MODULE_STATE_${name}" "${state}")
  set_property(GLOBAL PROPERTY "TARNIC_MODULE_WHY_${name}" "${why}")
endfunction()

# Trees configured before the variables took AUTO hold each as the boolean an option() made,
# the dependencies' state at the first configure, which would keep the module off for good.
# Such a value, in a tree configured before (TARNIC_CONFIGURED_BEFORE) and told apart from a -D
# by its help text, turns into AUTO once, at the first configure that knows AUTO.
function(tarnic_forget_old_default variable)
  if(NOT TARNIC_CONFIGURED_BEFORE OR DEFINED CACHE{TARNIC_MODULES_TAKE_AUTO})
    return()
  endif()
  get_property(type CACHE ${variable} PROPERTY TYPE)
  get_property(help CACHE ${variable} PROPERTY HELPSTRING)
  if(type STREQUAL "BOOL" AND NOT help MATCHES "^No help")
    set(old "$CACHE{${variable}}")
    unset(${variable} CACHE)
    message(STATUS "${variable} was ${old}, an older configure's default; it now follows its "
                   "dependencies (-D${variable}=${old} keeps it ${old})")
  endif()
endfunction()

# Marks the tree as one whose module variables take AUTO.
function(tarnic_modules_decided)
  set(TARNIC_MODULES_TAKE_AUTO ON CACHE INTERNAL "The module variables take AUTO")
endfunction()

# tarnic_module_option(NAME VARIABLE DOC NEEDS MISSING)
# Declares VARIABLE (AUTO by default) for the module NAME, decides it, stops the configure when
# the value cannot be met, and sets VARIABLE in the caller to ON or OFF, hiding the cache value,
# so that `if(VARIABLE)` reads the decision.
function(tarnic_module_option name variable doc needs missing)
  tarnic_forget_old_default(${variable})
  set(${variable} AUTO CACHE STRING "${doc}: AUTO (built when ${needs} is found), ON or OFF")
  set_property(CACHE ${variable} PROPERTY STRINGS AUTO ON OFF)
  # A normal variable, as a project that adds this one as a subdirectory may set, wins, as it
  # does for option().
  tarnic_decide_module(${variable} "${${variable}}" "${needs}" "${missing}" state why error)
  if(NOT error STREQUAL "")
    message(FATAL_ERROR "${error}")
  endif()
  tarnic_module_row("${name}" ${state} "${why}")
  set(${variable} ${state} PARENT_SCOPE)
endfunction()

# Sets `out` to the pkg-config modules among `modules` that were not found, each as "NAME
# (pkg-config)", where `prefixes` holds the prefix each was checked under; to "pkg-config"
# itself when it is missing.
function(tarnic_missing_pkg_config out prefixes modules)
  set(missing "")
  if(NOT PkgConfig_FOUND)
    set(missing pkg-config)
  else()
    foreach(prefix module IN ZIP_LISTS prefixes modules)
      if(NOT ${prefix}_FOUND)
        list(APPEND missing "${module} (pkg-config)")
      endif()
    endforeach()
  endif()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

# Prints the table of every module, ON or OFF, and why.
function(tarnic_print_modules)
  tarnic_modules_decided()
  get_property(names GLOBAL PROPERTY TARNIC_MODULE_NAMES)
  set(width 0)
  foreach(name IN LISTS names)
    string(LENGTH "${name}" length)
    if(length GREATER width)
      set(width ${length})
    endif()
  endforeach()
  message(STATUS "tarnic modules:")
  foreach(name IN LISTS names)
    get_property(state GLOBAL PROPERTY "TARNIC_MODULE_STATE_${name}")
    get_property(why GLOBAL PROPERTY "TARNIC_MODULE_WHY_${name}")
    string(LENGTH "${name}" length)
    math(EXPR padding "${width} - ${length}")
    string(REPEAT " " ${padding} spaces)
    set(after_state "  ")
    if(state STREQUAL "ON")
      set(after_state "   ")
    endif()
    message(STATUS "  ${name}${spaces}  ${state}${after_state}${why}")
  endforeach()
endfunction()
