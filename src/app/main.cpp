#include "ovApplication.h"

int main(int argc, char** argv) {
    return ovRunProgram(argc, argv);
}
