// Circular functions: the six host methods and the inverse-function routines
// they share.
#ifndef STACKCALC_ELEMENTARY_CIRCULAR_H
#define STACKCALC_ELEMENTARY_CIRCULAR_H

#include <NTL/RR.h>

// Host methods. The direct functions read x in the angle mode; the inverse
// functions give their result in it.
void MPsin();
void MPcos();
void MPtan();
void MPAsin();
void MPAcos();
void MPAtan();

// Arctangent in radians, in (-pi/2, pi/2).
void ArcTanRR(NTL::RR& result, const NTL::RR& v);
// Arcsine in radians for |v| <= 1, in [-pi/2, pi/2].
void ArcSinRR(NTL::RR& result, const NTL::RR& v);
// Arccosine in radians for |v| <= 1, in [0, pi].
void ArcCosRR(NTL::RR& result, const NTL::RR& v);

// An angle in degrees reduced exactly into (-360, 360), keeping its sign;
// angles already inside are returned unchanged.
void ReduceDegrees(NTL::RR& result, const NTL::RR& degrees);

#endif
