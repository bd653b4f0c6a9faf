# Writes OUT: a table of {file name, text} for every file in FILES.
set(body "// Made by the build from content/shaders; do not edit.\n#include \"shader_sources.hpp\"\n\nnamespace qf {\n\nconst ShaderSource kShaderSources[] = {\n")
foreach(f ${FILES})
  get_filename_component(name ${f} NAME)
  file(READ ${f} text)
  string(APPEND body "    {\"${name}\", R\"qfshader(${text})qfshader\"},\n")
endforeach()
string(APPEND body "    {nullptr, nullptr},\n};\n\n} // namespace qf\n")
file(WRITE ${OUT} "${body}")
