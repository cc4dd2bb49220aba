// Built with -ffp-contract=fast: the compiler fuses this into one fused multiply-add, which the
// check must find.
float fusedMultiplyAdd(float a, float b, float c) {
    return a * b + c;
}
