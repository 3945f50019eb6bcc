// Entry point of the training tool, for the program that hosts it.
#pragma once

int TrainMain(int argc, char** argv);
