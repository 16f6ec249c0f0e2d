// A program for the run-and-wait tests: writes its arguments after the first, one per
// line, to the file named by ZORV_PROBE_OUT (and then its standard input when
// ZORV_PROBE_STDIN is set), sleeps ZORV_PROBE_SLEEP milliseconds and exits with the code
// given as its first argument.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* out = std::getenv("ZORV_PROBE_OUT")) {
        std::ofstream file(out);
        for (int i = 2; i < argc; ++i)
            file << argv[i] << '\n';
        if (std::getenv("ZORV_PROBE_STDIN")) file << "stdin:" << std::cin.rdbuf();
    }
    if (const char* sleep = std::getenv("ZORV_PROBE_SLEEP"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
