# The error function, Fresnel integrals, exponential integral and the Kummer
# and Gauss functions beside mpmath: representative operands first, then the
# hard regions (cancellation, small x, large order, near |x| = 1, large x).
CASES = [
    ("MPerf", "erf", ["3"], "mp.erf(mpf('3'))"),
    ("MPerf", "erf", ["1"], "mp.erf(mpf('1'))"),
    ("MPerfc", "erfc", ["0.99999"], "mp.erfc(mpf('0.99999'))"),
    ("MPerfc", "erfc", ["27.5"], "mp.erfc(mpf('27.5'))"),
    ("MPFresnelS", "fresnel_s", ["1.5"], "mp.fresnels(mpf('1.5'))"),
    ("MPFresnelC", "fresnel_c", ["1.5"], "mp.fresnelc(mpf('1.5'))"),
    ("MPFresnelS", "fresnel_s", ["10.5"], "mp.fresnels(mpf('10.5'))"),
    ("MPFresnelS", "fresnel_s", ["123456.789"], "mp.fresnels(mpf('123456.789'))"),
    ("MPExpInt", "expint", ["2", "1.5"], "mp.expint(2, mpf('1.5'))"),
    ("MPExpInt", "expint", ["2", "5e-9"], "mp.expint(2, mpf('5e-9'))"),
    ("MPExpInt", "expint", ["0.5", "5e-9"], "mp.expint(mpf('0.5'), mpf('5e-9'))"),
    ("MPExpInt", "expint", ["100000", "1"], "mp.expint(100000, 1)"),
    ("MPKummer", "1f1", ["0.5", "1.5", "-2"], "mp.hyp1f1(mpf('0.5'), mpf('1.5'), -2)"),
    ("MPKummer", "1f1", ["1", "2", "-50"], "mp.hyp1f1(1, 2, -50)"),
    ("MPKummer", "1f1", ["0.25", "3.5", "-1000.5"], "mp.hyp1f1(mpf('0.25'), mpf('3.5'), mpf('-1000.5'))"),
    # A large negative b: past k = -b, where Arb's own choice gives no finite ball.
    ("MPKummer", "-", ["-814723.75", "-1222085.5", "-1043.7607421875"],
     "mp.hyp1f1(mpf('-814723.75'), mpf('-1222085.5'), mpf('-1043.7607421875'))"),
    ("MPKummer", "-", ["-721259.125", "-22045.125", "-21.040828704833984375"],
     "mp.hyp1f1(mpf('-721259.125'), mpf('-22045.125'), mpf('-21.040828704833984375'))"),
    ("MPKummer", "-", ["648186.0625", "-3190.605224609375", "2.9034626483917236328125"],
     "mp.hyp1f1(mpf('648186.0625'), mpf('-3190.605224609375'), mpf('2.9034626483917236328125'))"),
    ("MPKummer", "-", ["0.4801825582981109619140625", "-1209.9921875", "-12.06929302215576171875"],
     "mp.hyp1f1(mpf('0.4801825582981109619140625'), mpf('-1209.9921875'), mpf('-12.06929302215576171875'))"),
    # Decimal parameters: coefficients as long as the precision.
    ("MPKummer", "1f1", ["0.1", "0.7", "30"], "mp.hyp1f1(mpf('0.1'), mpf('0.7'), 30)"),
    ("MPHypergeometric", "2f1", ["0.5", "1.5", "2.5", "0.3"],
     "mp.hyp2f1(mpf('0.5'), mpf('1.5'), mpf('2.5'), mpf('0.3'))"),
    ("MPHypergeometric", "2f1", ["1", "1", "1", "0.9999"], "mp.hyp2f1(1, 1, 1, mpf('0.9999'))"),
    ("MPHypergeometric", "2f1", ["0.5", "1.5", "2", "0.9999999"],
     "mp.hyp2f1(mpf('0.5'), mpf('1.5'), 2, mpf('0.9999999'))"),
    # Near x = -1 with one large parameter (Pfaff's form), and x near 1 with
    # c - a - b next to an integer.
    ("MPHypergeometric", "2f1", ["1", "10", "0.5", "-0.999999"],
     "mp.hyp2f1(1, 10, mpf('0.5'), mpf('-0.999999'))"),
    ("MPHypergeometric", "2f1", ["2.5", "1000.25", "3.5", "-0.9"],
     "mp.hyp2f1(mpf('2.5'), mpf('1000.25'), mpf('3.5'), mpf('-0.9'))"),
    ("MPHypergeometric", "2f1", ["0.75", "-3000.25", "-2.5", "-0.9999"],
     "mp.hyp2f1(mpf('0.75'), mpf('-3000.25'), mpf('-2.5'), mpf('-0.9999'))"),
    ("MPHypergeometric", "2f1", ["3.3", "1", "5.3", "0.999999"],
     "mp.hyp2f1(mpf('3.3'), 1, mpf('5.3'), mpf('0.999999'))"),
    ("MPHypergeometric", "2f1", ["3.3", "10", "12.3", "0.9"],
     "mp.hyp2f1(mpf('3.3'), 10, mpf('12.3'), mpf('0.9'))"),
    # A large negative c that is not an integer: the series past k = -c, in a
    # Pfaff form below x = -1/2 and directly above it, where Arb's own
    # function gives no finite ball.
    ("MPHypergeometric", "-", ["0.8499", "2", "-78465.3", "-0.5493"],
     "mp.hyp2f1(mpf('0.8499'), 2, mpf('-78465.3'), mpf('-0.5493'))"),
    ("MPHypergeometric", "-", ["5", "0.000507", "-905430.5", "-0.0746"],
     "mp.hyp2f1(5, mpf('0.000507'), mpf('-905430.5'), mpf('-0.0746'))"),
    ("MPHypergeometric", "-", ["2.5", "3", "-50000.000001", "0.3"],
     "mp.hyp2f1(mpf('2.5'), 3, mpf('-50000.000001'), mpf('0.3'))"),
]
