# Fails when a file includes anything its folder may not see. Each rule names a folder (every
# folder below it included) and the roots its files may include with quotes; system headers
# (<...>) are not checked. Dependencies point downwards:
#   entry -> platform/standalone, plugin -> controls -> programs -> engine -> platform/dsp, crt
#   platform/standalone -> platform/graphics -> platform/lice, platform/iplug (its core) -> crt
# The plug-in format wrappers (platform/iplug/vst2, vst3) see only the framework core; the
# graphics layer sees the framework core but no wrapper; tests, tools and fuzz targets may see
# every layer, and the VST 2.4 timing tool the test hosts' module loader besides. A rule that
# names a folder inside another one wins over the outer one. A root written "test:ROOT" is open
# to the folder's tests (*_test.cpp) alone: the instrument's tests that go through a plug-in
# format's wrapper as a host does.
set(core "platform/iplug/[A-Za-z]+\\.h") # the framework core: files directly in platform/iplug
set(rules
    "platform/crt|platform/crt"
    "platform/dsp|platform/dsp"
    "platform/lice|platform/lice|platform/crt"
    "platform/iplug|platform/iplug|platform/crt|travesty"
    "platform/iplug/testing|platform/iplug/|platform/crt"
    "platform/graphics|platform/graphics|platform/lice|platform/crt|${core}"
    "platform/standalone|platform/standalone|platform/graphics|platform/lice|platform/crt|${core}"
    "engine|engine|platform/dsp|platform/crt"
    "programs|programs|engine|platform/crt"
    "controls|controls|programs|engine|platform/graphics|platform/lice|platform/crt|${core}"
    "plugin|plugin|controls|programs|engine|platform/graphics|platform/lice|platform/dsp|platform/crt|${core}|test:platform/iplug/vst2/"
    "entry|plugin|platform/standalone|platform/graphics|platform/iplug|platform/crt"
    "tools|tools|plugin|controls|programs|engine|platform/"
    "tools/vst2time|tools|plugin|controls|programs|engine|platform/|tests/hosts/Vst2Host\\.h"
    "fuzz|fuzz|plugin|controls|programs|engine|platform/|travesty"
    "tests|tests|tools|plugin|controls|programs|engine|platform/|travesty")

# The innermost rule of each file: longer folder names first.
set(folders "")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(APPEND folders ${folder})
endforeach()

set(failures 0)
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts folder)
    set(plain "")
    set(forTests "")
    foreach(part ${parts})
        if(part MATCHES "^test:(.*)")
            list(APPEND forTests "${CMAKE_MATCH_1}")
        else()
            list(APPEND plain "${part}")
        endif()
    endforeach()
    list(JOIN plain "|" allowedPlain)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
    foreach(f ${files})
        # Left to an inner folder's own rule.
        set(inner FALSE)
        foreach(other ${folders})
            string(LENGTH "${other}" otherLength)
            string(LENGTH "${folder}" folderLength)
            if(otherLength GREATER folderLength AND f MATCHES "^${ROOT}/${other}/")
                string(FIND "${other}" "${folder}/" at)
                if(at EQUAL 0)
                    set(inner TRUE)
                endif()
            endif()
        endforeach()
        if(inner)
            continue()
        endif()
        set(allowed "${allowedPlain}")
        if(forTests AND f MATCHES "_test\\.cpp$")
            list(JOIN forTests "|" extra)
            set(allowed "${allowed}|${extra}")
        endif()
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
            if(NOT path MATCHES "^(${allowed})")
                message(SEND_ERROR "${f} includes \"${path}\", which ${folder}/ may not see")
                math(EXPR failures "${failures} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} includes break the layering")
endif()
