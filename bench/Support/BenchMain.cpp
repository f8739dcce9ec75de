#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

// The engine writes its console to standard output, where the player's log
// belongs. Here its lines (a kit announcing its worker threads, say) would
// fall between the results and break a JSON or CSV report read from a
// pipe: the results keep standard output, and the engine's writes go to
// standard error.
int main(int argc, char** argv)
{
    std::fflush(stdout);
    __gnu_cxx::stdio_filebuf<char> results(dup(STDOUT_FILENO), std::ios::out);
    std::streambuf* const engineOutput = std::cout.rdbuf(&results);
    dup2(STDERR_FILENO, STDOUT_FILENO);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::cout.flush();
    std::cout.rdbuf(engineOutput);
    return 0;
}
