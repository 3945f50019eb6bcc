// Entry point of the training tool, for the program that hosts it.
#pragma once

int ModelTrainMain(int argc, char** argv);
