// orvane: test, configure and calibrate digital compass modules on a serial port.

#include "gui/app/OrvaneApp.h"

int main(int argc, char** argv) { return orvane::COrvaneApp::Run(argc, argv); }
