# Fails when a file reaches above its layer: the sound engine and the program data include
# nothing of the instrument, the plug-in framework or the graphics layer; the graphics and
# drawing layers include nothing of the instrument or its widgets. Every folder below each
# root is read.
set(rules
    "engine|plugin|platform/iplug|platform/graphics|platform/lice|controls|entry"
    "programs|plugin|platform/iplug|platform/graphics|platform/lice|controls|entry"
    "platform/graphics|plugin|controls|entry|engine|programs"
    "platform/lice|plugin|controls|entry|engine|programs|platform/graphics")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts folder)
    list(JOIN parts "|" forbidden)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(f ${files})
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${forbidden})/")
        if(lines)
            message(SEND_ERROR "${f} reaches above its layer: ${lines}")
        endif()
    endforeach()
endforeach()
