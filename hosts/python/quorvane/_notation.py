"""The display notation read back: a strict recursive-descent parser.

Grammar (spaces between tokens are allowed):

    series   := part ('+' part)*
    part     := monomial | '(' poly ')' [ '[' monomial ']' '*' ]
    poly     := monomial ('+' monomial)*
    monomial := 'eps' | 'Top' | 'g^' exponent 'd^' exponent
    exponent := ['+' | '-'] digits | '+oo' | '-oo' | '+°°' | '-°°'

A part (q)[r]* is q ⊗ r*, a part (q) alone is the polynomial q, and the value is the sum
of its parts. The printed form of every canonical series, p₁+…+(q₁+…)[r]*, is one case.
"""

import math

_INFINITIES = ("oo", "\u00b0\u00b0")


class _Parser:
    def __init__(self, text):
        self.text = text
        self.at = 0

    def fail(self, what):
        from ._core import ArgumentError

        found = self.text[self.at:self.at + 12] or "the end"
        raise ArgumentError(
            f"Series: expected {what} at position {self.at} of {self.text!r}, found {found!r}")

    def skip(self):
        while self.at < len(self.text) and self.text[self.at].isspace():
            self.at += 1

    def peek(self, word):
        self.skip()
        return self.text.startswith(word, self.at)

    def take(self, word):
        if self.peek(word):
            self.at += len(word)
            return True
        return False

    def expect(self, word, what=None):
        if not self.take(word):
            self.fail(what or repr(word))

    def exponent(self):
        self.skip()
        sign = 0
        if self.take("+"):
            sign = 1
        elif self.take("-"):
            sign = -1
        for word in _INFINITIES:
            if sign and self.text.startswith(word, self.at):  # an infinity has its sign
                self.at += len(word)
                return sign * math.inf
        start = self.at
        while self.at < len(self.text) and self.text[self.at] in "0123456789":
            self.at += 1
        if start == self.at:
            self.fail("an exponent (digits, +oo or -oo)")
        return (sign or 1) * int(self.text[start:self.at])

    def monomial(self):
        if self.take("eps"):
            return (math.inf, -math.inf)
        if self.take("Top"):
            return (-math.inf, math.inf)
        self.expect("g^", "a monomial (g^..d^.., eps or Top)")
        g = self.exponent()
        self.expect("d^")
        return (g, self.exponent())

    def poly(self):
        terms = [self.monomial()]
        while self.take("+"):
            terms.append(self.monomial())
        return terms

    def part(self, Series):
        if self.take("("):
            q = self.poly()
            self.expect(")")
            if self.take("["):
                r = self.monomial()
                self.expect("]")
                self.expect("*", "'*' after the period")
                return Series(q=q, r=r)
            return Series(p=q)
        return Series(p=[self.monomial()])

    def series(self, Series):
        value = self.part(Series)
        while self.take("+"):
            value = value + self.part(Series)
        self.skip()
        if self.at != len(self.text):
            self.fail("'+' or the end")
        return value


def parse(text):
    """The Series that `text` denotes, in the display notation."""
    from ._core import Series

    if isinstance(text, bytes):
        # The host's console bytes: the degree sign of an infinity is the byte 0xB0, or
        # its UTF-8 form where the console re-encodes it.
        try:
            text = text.decode("utf-8")
        except UnicodeDecodeError:
            text = text.decode("latin-1")
    return _Parser(text).series(Series)
