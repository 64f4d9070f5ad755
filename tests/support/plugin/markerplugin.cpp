// A shared library that is no plugin at all: loading it is the fault the tests look for. Its
// constructor runs the moment anything loads it and writes the file "ran" beside the library,
// so a test copies it into a folder of its own and checks that no such file appears.
#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

__attribute__((constructor)) void markLoaded() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&markLoaded), &info) || !info.dli_fname) return;
    std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/ran";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs("loaded\n", f);
        std::fclose(f);
    }
}

} // namespace
