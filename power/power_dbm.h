// The power in dBm of one rms value as the analyzer computes it, and the rms value of a
// power: the one conversion that the report and the simulated analyzer both use.
#pragma once

namespace tolvane {

// 10 x log10(10 x v x v), evaluated as 10 x v, times v, the decimal logarithm, times 10.
double burstPowerDbm(double value);

// The rms value whose power is `powerDbm`: the inverse of burstPowerDbm for values >= 0.
double rmsValueForPowerDbm(double powerDbm);

}  // namespace tolvane
