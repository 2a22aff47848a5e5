# Fails when a file of the sound engine or the program data includes the instrument,
# the plug-in framework or the graphics layer.
foreach(folder engine programs)
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(f ${files})
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(plugin|platform/iplug|platform/graphics|controls|entry)/")
        if(lines)
            message(SEND_ERROR "${f} reaches above its layer: ${lines}")
        endif()
    endforeach()
endforeach()
