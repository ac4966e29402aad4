/*
 * Passes the command line and standard streams to Run and returns its exit code.
 */
#include "brvtool/cli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return brvtool::Run(argc, argv, std::cout, std::cerr);
}
