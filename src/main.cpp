#include "engine/app/Application.h"

int main(int argc, char** argv) { return gp::Application::Main(argc, argv); }
