// A fuzz target's main in the normal suite: each file of the folders given goes through the target
// once; an input that breaks it ends the program as in a fuzz run. A folder that is not there is a
// misnamed or lost one, and fails the run: the inputs it should hold would be skipped unseen.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    size_t inputs = 0;
    std::error_code error;
    for (int i = 1; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i], error)) {
            fprintf(stderr, "%s: no such folder of inputs\n", argv[i]);
            return 1;
        }
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            fprintf(stderr, "%s\n", entry.path().c_str());  // before the input that may break it
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++inputs;
        }
    }
    printf("%zu inputs read\n", inputs);
    return inputs > 0 ? 0 : 1;
}
