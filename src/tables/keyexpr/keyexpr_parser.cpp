/*
 * Turns an expression text into a node tree by recursive descent. A Lexer hands out one token at a
 * time on demand, and a Parser keeps the current token and has one method per binding level, each
 * calling the next tighter one, so the call order encodes precedence. Every binary level loops,
 * building left-associative chains. Any unexpected token makes a method return null, which
 * propagates up so that parse_expression returns null. Two counters cap recursion depth and the
 * number of operands.
 */
#include "tables/keyexpr/keyexpr_parser.h"

#include <string>
#include <vector>

#include "tables/keyexpr/expr_field.h"
#include "tables/keyexpr/expr_functions.h"
#include "tables/keyexpr/expr_operators.h"
#include "base/number_format.h"

namespace rz::tables::keyexpr_detail {
namespace {

// Deeper nesting than any stored key has is refused, so that a hostile text
// cannot exhaust the stack.
constexpr int kMaxDepth = 200;
// Likewise a limit on operands, which bounds the depth of operator chains.
constexpr int kMaxOperands = 2000;

// bad marks any character or dotted word the lexer cannot place; no grammar rule accepts it, so it
// always ends in a null tree.
enum class Tok {
  end, name, number, text, logical, lparen, rparen, comma, arrow,
  plus, minus, star, slash, eq, eqeq, ne, lt, le, gt, ge, dollar,
  and_, or_, not_, bad,
};

struct Token {
  Tok kind = Tok::end;
  std::string_view spelling;  // name, number or text contents
  // Meaningful only for Tok::logical: .T. and .Y. give true, .F. and .N. give false.
  bool logical = false;
};

Token make(Tok kind, std::string_view spelling = {}, bool logical = false) {
  Token t;
  t.kind = kind;
  t.spelling = spelling;
  t.logical = logical;
  return t;
}

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// ASCII-only upper-casing, used to match keywords and function names; bytes outside a to z are
// left alone.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : t_(text) {}

  // Only blanks and tabs separate tokens; a carriage return, line feed or any other unknown
  // character becomes Tok::bad. At the end of the text the default token, Tok::end, is returned,
  // and repeated calls keep returning it.
  Token next() {
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t')) ++pos_;
    Token tok;
    if (pos_ >= t_.size()) return tok;
    const char c = t_[pos_];
    if (is_name_start(c)) {
      const std::size_t b = pos_;
      while (pos_ < t_.size() && is_name_char(t_[pos_])) ++pos_;
      return make(Tok::name, t_.substr(b, pos_ - b));
    }
    // A number may start with a point only when a digit follows, so ".5" is a number while ".T."
    // goes to dotted_word.
    if (is_digit(c) || (c == '.' && pos_ + 1 < t_.size() && is_digit(t_[pos_ + 1]))) {
      const std::size_t b = pos_;
      while (pos_ < t_.size() && is_digit(t_[pos_])) ++pos_;
      // The point is left for the next token when it begins a dotted word: "1.AND.X" lexes as 1,
      // .AND., X, whereas "1.5" is one number.
      if (pos_ < t_.size() && t_[pos_] == '.' && !dotted_word_at(pos_)) {
        ++pos_;
        while (pos_ < t_.size() && is_digit(t_[pos_])) ++pos_;
      }
      return make(Tok::number, t_.substr(b, pos_ - b));
    }
    if (c == '"' || c == '\'' || c == '[') {
      const char close = c == '[' ? ']' : c;
      // There are no escapes: the text ends at the first closing character, so a text cannot
      // contain its own delimiter, and an unclosed text is a bad token.
      const std::size_t end = t_.find(close, pos_ + 1);
      if (end == std::string_view::npos) return make(Tok::bad);
      tok = make(Tok::text, t_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return tok;
    }
    if (c == '.') return dotted_word();
    ++pos_;
    switch (c) {
      case '(': return make(Tok::lparen);
      case ')': return make(Tok::rparen);
      case ',': return make(Tok::comma);
      case '+': return make(Tok::plus);
      case '*': return make(Tok::star);
      case '/': return make(Tok::slash);
      case '$': return make(Tok::dollar);
      case '#': return make(Tok::ne);
      case '-':
        // Checked before minus so that "a->b" yields an arrow, while "a - >b" stays minus followed
        // by greater.
        if (take('>')) return make(Tok::arrow);
        return make(Tok::minus);
      case '=':
        if (take('=')) return make(Tok::eqeq);
        return make(Tok::eq);
      case '!':
        if (take('=')) return make(Tok::ne);
        return make(Tok::not_);
      case '<':
        if (take('=')) return make(Tok::le);
        if (take('>')) return make(Tok::ne);
        return make(Tok::lt);
      case '>':
        if (take('=')) return make(Tok::ge);
        return make(Tok::gt);
      default: return make(Tok::bad);
    }
  }

 private:
  bool take(char c) {
    if (pos_ < t_.size() && t_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // The word between two dots at `at` (".AND."), upper case; "" when none.
  std::string word_at(std::size_t at) const {
    std::size_t e = at + 1;
    while (e < t_.size() && is_name_start(t_[e])) ++e;
    // Only letters and underscores count between the dots, and at least one is required; ".." or
    // ".A" at the end of the text give "".
    if (e >= t_.size() || t_[e] != '.' || e == at + 1) return {};
    return upper(t_.substr(at + 1, e - at - 1));
  }

  bool dotted_word_at(std::size_t at) const {
    const std::string w = word_at(at);
    return w == "AND" || w == "OR" || w == "NOT" || w == "T" || w == "F" || w == "Y" || w == "N";
  }

  Token dotted_word() {
    const std::string w = word_at(pos_);
    Token tok = make(Tok::bad);
    if (w == "AND") tok.kind = Tok::and_;
    else if (w == "OR") tok.kind = Tok::or_;
    else if (w == "NOT") tok.kind = Tok::not_;
    else if (w == "T" || w == "Y") tok = make(Tok::logical, {}, true);
    else if (w == "F" || w == "N") tok = make(Tok::logical, {}, false);
    // The word and both dots are skipped only when the word was recognised; an unknown word leaves
    // pos_ on the dot, and its bad token ends the parse.
    if (tok.kind != Tok::bad) pos_ += w.size() + 2;
    return tok;
  }

  std::string_view t_;
  std::size_t pos_ = 0;
};

class Parser {
 public:
  // Primes tok_ with the first token, so every parse method can look at the current token before
  // consuming it.
  explicit Parser(std::string_view text) : lex_(text) { advance(); }

  NodePtr parse() {
    NodePtr n = parse_or();
    // Anything left over after a complete expression, such as in "A B" or with a stray ")",
    // rejects the whole text.
    if (!n || tok_.kind != Tok::end) return nullptr;
    return n;
  }

 private:
  void advance() { tok_ = lex_.next(); }

  bool accept(Tok k) {
    if (tok_.kind != k) return false;
    advance();
    return true;
  }

  NodePtr parse_or() {
    NodePtr l = parse_and();
    while (l && accept(Tok::or_)) {
      NodePtr r = parse_and();
      if (!r) return nullptr;
      l = make_binary(BinaryOp::or_, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parse_and() {
    NodePtr l = parse_not();
    while (l && accept(Tok::and_)) {
      NodePtr r = parse_not();
      if (!r) return nullptr;
      l = make_binary(BinaryOp::and_, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parse_not() {
    if (accept(Tok::not_)) {
      // Each stacked .NOT. or ! adds one level of recursion, counted against kMaxDepth.
      if (++depth_ > kMaxDepth) return nullptr;
      NodePtr operand = parse_not();
      --depth_;
      return operand ? make_unary(UnaryOp::not_, std::move(operand)) : nullptr;
    }
    return parse_relation();
  }

  // Comparisons chain left to right: "a = b = c" becomes (a = b) = c.
  NodePtr parse_relation() {
    NodePtr l = parse_sum();
    while (l) {
      BinaryOp op;
      switch (tok_.kind) {
        case Tok::eq: op = BinaryOp::equal; break;
        case Tok::eqeq: op = BinaryOp::exact_equal; break;
        case Tok::ne: op = BinaryOp::not_equal; break;
        case Tok::lt: op = BinaryOp::less; break;
        case Tok::le: op = BinaryOp::less_equal; break;
        case Tok::gt: op = BinaryOp::greater; break;
        case Tok::ge: op = BinaryOp::greater_equal; break;
        case Tok::dollar: op = BinaryOp::contains; break;
        default: return l;
      }
      advance();
      NodePtr r = parse_sum();
      if (!r) return nullptr;
      l = make_binary(op, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parse_sum() {
    NodePtr l = parse_product();
    while (l && (tok_.kind == Tok::plus || tok_.kind == Tok::minus)) {
      const BinaryOp op = tok_.kind == Tok::plus ? BinaryOp::add : BinaryOp::subtract;
      advance();
      NodePtr r = parse_product();
      if (!r) return nullptr;
      l = make_binary(op, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parse_product() {
    NodePtr l = parse_unary();
    while (l && (tok_.kind == Tok::star || tok_.kind == Tok::slash)) {
      const BinaryOp op = tok_.kind == Tok::star ? BinaryOp::multiply : BinaryOp::divide;
      advance();
      NodePtr r = parse_unary();
      if (!r) return nullptr;
      l = make_binary(op, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr parse_unary() {
    // Unary signs bind tighter than * and /, so "-a * b" is (-a) * b; each sign recurses one level
    // deeper.
    if (tok_.kind == Tok::minus || tok_.kind == Tok::plus) {
      const UnaryOp op = tok_.kind == Tok::minus ? UnaryOp::minus : UnaryOp::plus;
      advance();
      if (++depth_ > kMaxDepth) return nullptr;
      NodePtr operand = parse_unary();
      --depth_;
      return operand ? make_unary(op, std::move(operand)) : nullptr;
    }
    // Every primary passes here once, including each parenthesised group, so nested parentheses
    // raise depth_. Every operand raises operands_, which is never decremented.
    if (++depth_ > kMaxDepth || ++operands_ > kMaxOperands) return nullptr;
    NodePtr n = parse_primary();
    --depth_;
    return n;
  }

  NodePtr parse_primary() {
    const Token t = tok_;
    switch (t.kind) {
      case Tok::number: {
        advance();
        const ParsedNumber p = parse_number(t.spelling);
        const std::size_t point = t.spelling.find('.');
        // Integer digits are the characters before the point. "12345678901.25" has 11, giving
        // integer width 11; ".5" has 0, so the minimum of 10 applies.
        const int int_digits = static_cast<int>(point == std::string_view::npos ? t.spelling.size() : point);
        Value v;
        set_number(v, p.value, int_digits > 10 ? int_digits : 10, p.decimals);
        return make_literal(std::move(v));
      }
      case Tok::text:
        advance();
        return make_literal(Value::Text(t.spelling));
      case Tok::logical:
        advance();
        return make_literal(Value::Logical(t.logical));
      case Tok::lparen: {
        advance();
        NodePtr inner = parse_or();
        // The parentheses produce no node of their own: the inner tree is returned as it is.
        if (!inner || !accept(Tok::rparen)) return nullptr;
        return inner;
      }
      case Tok::name: return parse_name();
      default: return nullptr;
    }
  }

  // NAME, NAME(args), alias->NAME, FIELD->NAME.
  NodePtr parse_name() {
    const std::string_view name = tok_.spelling;
    advance();
    // Function names are upper-cased here; alias and field names keep the spelling they were
    // written with.
    if (accept(Tok::lparen)) return parse_call(upper(name));
    if (accept(Tok::arrow)) {
      if (tok_.kind != Tok::name) return nullptr;
      const std::string_view field = tok_.spelling;
      advance();
      const std::string alias = upper(name);
      // FIELD and _FIELD, in any letter case, mean the evaluating area and are stored as an empty
      // alias, just like a plain field name.
      const bool current = alias == "FIELD" || alias == "_FIELD";
      return std::make_unique<FieldNode>(current ? std::string() : std::string(name), std::string(field));
    }
    return std::make_unique<FieldNode>(std::string(), std::string(name));
  }

  // After "NAME(": arguments separated by ",", an empty one being nil.
  NodePtr parse_call(std::string name) {
    std::vector<NodePtr> args;
    // Empty positions become nil literals: "F()" has no arguments, "F(,)" has two nils, and
    // "F(A,)" has A then a nil.
    if (!accept(Tok::rparen)) {
      for (;;) {
        if (tok_.kind == Tok::comma || tok_.kind == Tok::rparen) {
          args.push_back(make_literal(Value{}));
        } else {
          NodePtr a = parse_or();
          if (!a) return nullptr;
          args.push_back(std::move(a));
        }
        if (accept(Tok::rparen)) break;
        if (!accept(Tok::comma)) return nullptr;
      }
    }
    return make_call(std::move(name), std::move(args));
  }

  Lexer lex_;
  Token tok_;
  // depth_ counts the current nesting of unary operators and primaries; operands_ counts every
  // primary of the whole text.
  int depth_ = 0;
  int operands_ = 0;
};

}  // namespace

NodePtr parse_expression(std::string_view text) { return Parser(text).parse(); }

}  // namespace rz::tables::keyexpr_detail
