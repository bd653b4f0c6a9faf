#pragma once
// The shader texts built into the program, ended by an entry of nulls.

namespace qf {

struct ShaderSource {
    const char* name;
    const char* text;
};

extern const ShaderSource kShaderSources[];

} // namespace qf
