// A two-machine line as a timed event graph, through the installed engine:
//   x1 = γδ³ x1 ⊕ δ³ u    machine 1 takes 3 time units, one part at a time
//   x2 = δ² x1 ⊕ γδ² x2   machine 2 takes 2 time units after machine 1, one part at a time
//   y  = x2
// so x = A x ⊕ B u, y = C x, and the transfer from u to y is H = C A* B.
#include <quorvane/quorvane.h>

#include <exception>
#include <iostream>

int main() {
    using namespace quorvane;
    try {
        smatrix A(2, 2), B(2, 1), C(1, 2);  // every element starts as ε
        A(0, 0) = series(gd(1, 3));
        A(1, 0) = series(gd(0, 2));
        A(1, 1) = series(gd(1, 2));
        B(0, 0) = series(gd(0, 3));
        C(0, 1) = series(gd::unit());

        const smatrix H = C * star(A) * B;
        std::cout << "H = C A* B\n" << H << '\n';

        // Four parts due by time 20: the latest inputs that deliver them, H ◦\ z, the
        // greatest u with H u ≼ z.
        smatrix z(1, 1);
        z(0, 0) = series(gd(0, 20) + gd(4, plus_inf));
        const smatrix u = ldiv(H, z);
        std::cout << "u = H \\ z\n" << u << '\n';
        if (!(H * u <= z)) return 1;

        // Errors are quorvane::error, a std::exception.
        try {
            std::cout << H(1, 0) << '\n';
        } catch (const error& e) {
            std::cout << "H(2,1): " << e.what() << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "line: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
