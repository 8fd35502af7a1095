// Placeholder until the bus lands.
#include "simulated_analyzer/simulated_bus.h"
