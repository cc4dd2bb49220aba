# Embeds the shader files of SHADER_DIR: each pair <Name>.vert and <Name>.frag is one program,
# <Name>, and a stage file without its pair is an error.
#   HEADER given: writes it, declaring shaders::<Name>_vert, shaders::<Name>_frag and
#                 shaders::<Name>_program for each program, and the table shaders::kPrograms of
#                 every program in the order of the names. Written when the build is configured,
#                 and only when it changes, since it depends on the file names alone.
#   OUTPUT given: writes it, a C++ file that defines those, each source holding its file's text
#                 unchanged. Written when the library is built.
file(GLOB files ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
set(programs)
foreach(file ${files})
    get_filename_component(program ${file} NAME_WE)
    if(NOT EXISTS ${SHADER_DIR}/${program}.vert OR NOT EXISTS ${SHADER_DIR}/${program}.frag)
        message(FATAL_ERROR "${file} has no other stage: a program is a .vert and a .frag")
    endif()
    list(APPEND programs ${program})
endforeach()
list(REMOVE_DUPLICATES programs)
list(SORT programs)
list(LENGTH programs count)

if(DEFINED HEADER)
    set(text
        "// Generated from render/shaders/ when the build is configured: the programs there.\n")
    string(APPEND text "#pragma once\n\nnamespace shaders {\n")
    foreach(program ${programs})
        string(APPEND text "\nextern const char* const ${program}_vert;\n")
        string(APPEND text "extern const char* const ${program}_frag;\n")
        string(APPEND text "extern const Program& ${program}_program;\n")
    endforeach()
    string(APPEND text "\ninline constexpr int kProgramCount = ${count};\n")
    string(APPEND text "extern const Program kPrograms[kProgramCount];\n")
    string(APPEND text "\n}  // namespace shaders\n")
    set(written "")
    if(EXISTS ${HEADER})
        file(READ ${HEADER} written)
    endif()
    if(NOT written STREQUAL text)
        file(WRITE ${HEADER} "${text}")
    endif()
endif()

if(DEFINED OUTPUT)
    set(text
        "// Generated from render/shaders/ when the library is built: edit the shader files.\n")
    string(APPEND text "#include \"render/shaders.h\"\n\nnamespace shaders {\n")
    # The texts are arrays, so that every pointer and program below is constant-initialised:
    # nothing runs when the library is loaded.
    string(APPEND text "namespace {\n")
    foreach(program ${programs})
        foreach(stage vert frag)
            file(READ ${SHADER_DIR}/${program}.${stage} source)
            string(FIND "${source}" ")glsl\"" clash)
            if(NOT clash EQUAL -1)
                message(
                    FATAL_ERROR "${program}.${stage} contains the raw string's closing delimiter")
            endif()
            string(APPEND text
                   "\nconstexpr char ${program}_${stage}_text[] = R\"glsl(${source})glsl\";\n")
        endforeach()
    endforeach()
    string(APPEND text "\n}  // namespace\n")
    string(APPEND text "\nconst Program kPrograms[kProgramCount] = {\n")
    foreach(program ${programs})
        string(APPEND text "    {\"${program}\", ${program}_vert_text, ${program}_frag_text},\n")
    endforeach()
    string(APPEND text "};\n")
    set(index 0)
    foreach(program ${programs})
        string(APPEND text "\nconst char* const ${program}_vert = ${program}_vert_text;\n")
        string(APPEND text "const char* const ${program}_frag = ${program}_frag_text;\n")
        string(APPEND text "const Program& ${program}_program = kPrograms[${index}];\n")
        math(EXPR index "${index} + 1")
    endforeach()
    string(APPEND text "\n}  // namespace shaders\n")
    file(WRITE ${OUTPUT} "${text}")
endif()
