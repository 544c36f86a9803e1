// The program.
#include "app/SUB_MAIN.h"

// Hands the command line to SUB_MAIN::Main, whose result becomes the exit status.
int main(int argc, char** argv) { return SUB_MAIN::Main(argc, argv); }
