// This file implements the filter-expression parser: the scanner, the recursive-descent grammar
// and the writing of the descriptor.
#include "qvFilterParser.h"

#include <cmath>
#include <cstring>

#include "DBTables.h"
#include "DataSet.h"
#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "Field.h"
#include "FilterDescriptor.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "qvStrUtils.h"

// Turns a filter text into the binary descriptor the table engine filters with, and installs or
// drops such filters on a dataset. The parser scans and builds a tree of TNode, resolving the
// left-hand field and the value type of each comparison on the way. The writer then lays that tree
// out as fixed-size nodes followed by a literal area, in a buffer sized from a prior count of the
// nodes. A refusal at either stage is thrown as TRefused and ends as an empty descriptor. The
// filter functions work on a handle the caller keeps, where 0 means no filter.
VELBOR_IMPLEMENT_CLASS(TNode)

using namespace FilterDescriptor;

// A result of 0 makes Relation refuse a constant for such a field; comparing it with another field
// remains possible, since that path does not ask for a type.
std::uint8_t qvFilterValueType(int FieldType) {
  switch (FieldType) {
    case ftString: return 1;
    case ftFloat: case ftCurrency: return 2;
    case ftDateTime: return 3;
    case ftDate: return 4;
    case ftTime: return 5;
    case ftBoolean: return 6;
    case ftInteger: case ftAutoInc: return 7;
    case ftBCD: return 8;
    case ftSmallint: case ftWord: return 9;
    default: return 0;
  }
}

namespace {
constexpr std::size_t MaxToken = 64;

enum class TTokenKind { None, Open, Close, Comparison, Logical, Operand };

// strchr also finds the terminating zero of its string, so a zero byte would pass this test;
// callers exclude it first. The unsigned parameter keeps the comparison with high character codes
// meaningful.
bool IsIdentStart(unsigned char C) {
  return std::strchr("!#$*+-/@_`", C) != nullptr || (C >= 'A' && C <= 'Z') ||
         (C >= 'a' && C <= 'z') || C >= 146;
}
// A blank continues a name, so field names of several words need no quotes. An unquoted name
// therefore ends only at a character outside this set, such as an operator, a parenthesis or a
// quote.
bool IsIdentChar(unsigned char C) {
  return C != 0 && (IsIdentStart(C) || (C >= '0' && C <= '9') || C == ' ');
}

// Answers 0 for pairs the scanner accepts but the grammar does not know, such as "=<" or "><";
// Relation refuses on it.
int OperatorCode(const String& Op) {
  if (Op == "=") return opEqual;
  if (Op == "<>") return opNotEqual;
  if (Op == ">") return opGreater;
  if (Op == "<") return opLess;
  if (Op == ">=") return opGreaterEqual;
  if (Op == "<=") return opLessEqual;
  if (SameText(Op, "AND")) return opAnd;
  if (SameText(Op, "OR")) return opOr;
  return 0;
}

// Raised inside the parser for any refusal; never leaves qvBuildFilterDescriptor.
struct TRefused {};

// Recursive descent over one position, FPos: Peek looks, Take moves, and each grammar method
// leaves FPos behind what it has read. The table is borrowed, for field lookups.
class TFilterParser {
 public:
  TFilterParser(const String& Text, TDataSet* Table) : FInput(Text), FTable(Table) {}

  std::unique_ptr<TNode> Parse() {
    std::unique_ptr<TNode> Root = Logical();
    // Parentheses leave no node of their own, so "(Nom)" arrives here as an operand too and is
    // refused alike.
    if (Root->Kind == TNode::nkOperand) throw TRefused{};  // a lone name tests nothing
    return Root;
  }

 private:
  // Length can exceed the size of Text, because blanks around the token are consumed but not kept:
  // for "  Nom = 5" the first token has the text "Nom" and length 6, which puts the next Peek on
  // "=".
  struct TToken {
    TTokenKind Kind = TTokenKind::None;
    String Text;
    std::size_t Length = 0;  // characters taken from the input, leading blanks included
  };

  // The next token, without taking it.
  TToken Peek() const {
    TToken T;
    std::size_t i = FPos;
    while (i < FInput.size() && (FInput[i] == ' ' || FInput[i] == '\t')) ++i;
    std::size_t Start = i;
    // Reads zero past the end, so the loops below stop there without bounds checks of their own.
    auto At = [&](std::size_t k) { return k < FInput.size() ? FInput[k] : '\0'; };
    char C = At(i);
    if (C == '(' || C == ')') {
      T.Kind = C == '(' ? TTokenKind::Open : TTokenKind::Close;
      ++i;
    } else if (C != 0 && std::strchr("<=>", C)) {
      T.Kind = TTokenKind::Comparison;
      ++i;
      if (At(i) != 0 && std::strchr("<=>", At(i))) ++i;
    } else if (FAllowLogical && (SameText(FInput.substr(i, 3), "AND") || SameText(FInput.substr(i, 2), "OR"))) {
      // Tested before names, because the letters of AND would also start an identifier, which
      // would then run on through the following blanks. The letters alone decide, so "AND(" needs
      // no blank.
      T.Kind = TTokenKind::Logical;
      i += SameText(FInput.substr(i, 3), "AND") ? 3 : 2;
    } else if (C != 0 && IsIdentStart(static_cast<unsigned char>(C))) {
      T.Kind = TTokenKind::Operand;
      while (IsIdentChar(static_cast<unsigned char>(At(i)))) ++i;
    } else if (IsAsciiDigit(C) || (C == '-' && IsAsciiDigit(At(i + 1)))) {
      T.Kind = TTokenKind::Operand;
      if (C == '-') ++i;
      while (IsAsciiDigit(At(i))) ++i;
      // The separator comes from the current format settings, so the same text can scan
      // differently under other settings. The test for zero keeps an unset separator from matching
      // the end of the input.
      if (At(i) == FormatSettings.DecimalSeparator && At(i) != 0) {
        ++i;
        while (IsAsciiDigit(At(i))) ++i;
      }
    } else if (C == '"') {
      // The token keeps its quotes: Relation needs them to tell a constant from a field name. The
      // next quote ends the text, with no escape for one inside; without a closing quote there is
      // no token.
      std::size_t End = FInput.find('"', i + 1);
      if (End == String::npos) return TToken{};
      T.Kind = TTokenKind::Operand;
      i = End + 1;
    } else {
      // Kind None stands for the end of the input as well as for an unreadable character; it ends
      // an expression quietly but is refused where an operand or a closing parenthesis is due.
      return TToken{};
    }
    if (i - Start > MaxToken) i = Start + MaxToken;  // the rest is read as the next token
    T.Text = FInput.substr(Start, i - Start);
    while (!T.Text.empty() && (T.Text.back() == ' ' || T.Text.back() == '\t')) T.Text.pop_back();
    T.Length = i - FPos;
    return T;
  }

  // T must come from a Peek at the current position, since its length is counted from there.
  void Take(const TToken& T) { FPos += T.Length; }

  // logical := relation { (AND | OR) relation }, from the left, AND and OR alike.
  std::unique_ptr<TNode> Logical() {
    std::unique_ptr<TNode> Node = Relation();
    for (;;) {
      // The words are operators only here, after a complete relation. The flag is cleared before
      // the next Relation, so that a field named "Order" is not read as OR there.
      FAllowLogical = true;
      TToken T = Peek();
      FAllowLogical = false;
      if (T.Kind != TTokenKind::Logical) return Node;
      Take(T);
      std::unique_ptr<TNode> Right = Relation();
      if (Node->Kind == TNode::nkOperand || Right->Kind == TNode::nkOperand) throw TRefused{};
      // The tree so far becomes the left child, so A = 1 OR B = 2 AND C = 3 means (A = 1 OR B = 2)
      // AND C = 3; other groupings need parentheses.
      Node = MakeOperator(TNode::nkLogical, T.Text, std::move(Node), std::move(Right));
    }
  }

  // relation := primary [ comparison primary ]
  std::unique_ptr<TNode> Relation() {
    std::unique_ptr<TNode> Left = Primary();
    TToken T = Peek();
    // Left is then a parenthesised expression or a lone operand; Logical and Parse refuse the
    // latter.
    if (T.Kind != TTokenKind::Comparison) return Left;
    if (OperatorCode(T.Text) == 0) throw TRefused{};
    Take(T);
    std::unique_ptr<TNode> Right = Primary();
    TField* Field = Left->Kind == TNode::nkOperand ? FTable->FindField(Left->Text) : nullptr;
    // An unknown field on the left is the one refusal that shows the operator a message; the
    // others are silent.
    if (Left->Kind == TNode::nkOperand && !Field) {
      MessageDlg(Left->Text + "\rField not found in Table. ", mtWarning, TMsgDlgButtons{mbOK}, 0);
      throw TRefused{};
    }
    if (!Field || Right->Kind != TNode::nkOperand) throw TRefused{};  // only field op value
    // Quotes force a constant: Nom = "Code" compares with the text Code even when the table has a
    // field of that name.
    bool Quoted = !Right->Text.empty() && Right->Text[0] == '"';
    if (!Quoted && FTable->FindField(Right->Text)) {
      Right->ValueType = 0;  // two fields compared
    } else {
      // The field decides the constant's type, not the look of the constant: 10 becomes text
      // beside a string field and a number beside an integer one. Left keeps value type 0 and so
      // is written as a field reference.
      Right->ValueType = qvFilterValueType(Field->DataType());
      if (Right->ValueType == 0) throw TRefused{};  // no constant of this field's type
      if (Field->DataType() == ftBCD) Right->Decimals = Field->Size();
    }
    return MakeOperator(TNode::nkComparison, T.Text, std::move(Left), std::move(Right));
  }

  // primary := "(" logical ")" | operand
  std::unique_ptr<TNode> Primary() {
    TToken T = Peek();
    if (T.Kind == TTokenKind::Open) {
      Take(T);
      std::unique_ptr<TNode> Node = Logical();
      TToken Close = Peek();
      if (Close.Kind != TTokenKind::Close) throw TRefused{};
      Take(Close);
      return Node;
    }
    if (T.Kind != TTokenKind::Operand) throw TRefused{};
    Take(T);
    auto Node = std::make_unique<TNode>();
    Node->Kind = TNode::nkOperand;
    Node->Text = T.Text;
    return Node;
  }

  static std::unique_ptr<TNode> MakeOperator(std::uint8_t Kind, const String& Text,
                                             std::unique_ptr<TNode> Left, std::unique_ptr<TNode> Right) {
    auto Node = std::make_unique<TNode>();
    Node->Kind = Kind;
    Node->Text = Text;
    Node->Left = std::move(Left);
    Node->Right = std::move(Right);
    return Node;
  }

  String FInput;
  std::size_t FPos = 0;
  TDataSet* FTable;
  bool FAllowLogical = false;
};

// Writes a parsed tree: post-order, into slots taken from the end of the node area downward.
class TDescriptorWriter {
 public:
  // Nodes must be the exact node count of the tree to be written: slots are handed out downward
  // from it, and the root must end in slot 0.
  TDescriptorWriter(TDataSet* Table, int Nodes)
      : FTable(Table), FNodes(Nodes), FBytes(std::size_t(NodeSize * Nodes + LiteralCapacity + HeaderSize), 0),
        FSlot(Nodes) {}

  std::vector<std::uint8_t> Write(TNode& Root) {
    WriteNode(Root);
    // The header comes last because the literal length is known only now. The length word covers
    // the literals used, while the returned buffer keeps its full capacity. The buffer is moved
    // out, so a writer serves once.
    int LiteralStart = HeaderSize + NodeSize * FNodes;
    PutWord(0, Version);
    PutWord(2, LiteralStart + FLiteral);
    PutWord(4, FNodes);
    PutWord(6, HeaderSize);
    PutWord(8, LiteralStart);
    return std::move(FBytes);
  }

 private:
  void PutWord(int At, int Value) {
    FBytes[std::size_t(At)] = std::uint8_t(Value);
    FBytes[std::size_t(At) + 1] = std::uint8_t(Value >> 8);
  }
  void PutInt32(int At, std::int32_t Value) {
    for (int i = 0; i < 4; ++i) FBytes[std::size_t(At + i)] = std::uint8_t(std::uint32_t(Value) >> (8 * i));
  }
  // Appends Size bytes to the literal area; an expression that needs more than it holds is refused.
  int PutLiteral(const void* Data, int Size) {
    // Checked before copying, as the buffer never grows. The returned offset counts from the start
    // of the literal area, not of the descriptor.
    if (FLiteral + Size > LiteralCapacity) throw TRefused{};
    int At = HeaderSize + NodeSize * FNodes + FLiteral;
    std::memcpy(&FBytes[std::size_t(At)], Data, std::size_t(Size));
    int Offset = FLiteral;
    FLiteral += Size;
    return Offset;
  }
  int PutText(const String& Text) {
    String Z = Text;
    Z.push_back('\0');
    return PutLiteral(Z.data(), int(Z.size()));
  }

  void WriteNode(TNode& Node) {
    // Children go first because the operator stores their offsets. For Surface > 10 the field
    // takes slot 2, the constant slot 1 and the operator slot 0.
    if (Node.Left) WriteNode(*Node.Left);
    if (Node.Right) WriteNode(*Node.Right);
    --FSlot;
    Node.Offset = NodeSize * FSlot;
    int At = HeaderSize + Node.Offset;
    if (Node.Kind != TNode::nkOperand) {
      PutInt32(At, ncOperator);
      PutInt32(At + 4, OperatorCode(Node.Text));
      PutWord(At + 8, Node.Left->Offset);
      PutWord(At + 10, Node.Right->Offset);
    } else if (Node.ValueType == 0) {
      PutInt32(At, ncField);
      PutInt32(At + 4, opField);
      // Numbers field references from 1 in writing order; a field used twice gets two numbers.
      PutWord(At + 8, ++FFieldCount);
      // Writes the name as the field itself spells it, not as typed. Relation has already found
      // the field, so the lookup is expected to succeed.
      PutWord(At + 10, PutText(FTable->FieldByName(Node.Text)->FieldName()));
    } else {
      PutInt32(At, ncConstant);
      PutInt32(At + 4, opConstant);
      WriteConstant(Node, At);
    }
  }

  void WriteConstant(const TNode& Node, int At) {
    String Text = Node.Text;
    bool Number = Node.ValueType == 2 || Node.ValueType >= 7;
    // Quotes are stripped for text, date, time and Boolean constants. A quoted number keeps them,
    // fails its conversion below and is refused.
    if (!Number && !Text.empty() && Text[0] == '"') Text = Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : String();
    int Type = 0, Size = 0, Literal = 0;
    switch (Node.ValueType) {
      case 1:
        Type = etText;
        // The size includes the terminating zero that PutText adds: Dupont takes 7 bytes.
        Size = int(Text.size()) + 1;
        Literal = PutText(Text);
        break;
      case 2: {
        double Value;
        if (!TryStrToFloat(Text, Value)) throw TRefused{};
        Type = etFloat, Size = 8, Literal = PutLiteral(&Value, 8);
        break;
      }
      case 3: {
        TDateTime Value;
        // A blank inside the text is what marks a time part; without one the text is read as a
        // date alone.
        bool Read = Text.find(' ') != String::npos ? TryStrToDateTime(Text, Value) : TryStrToDate(Text, Value);
        if (!Read) throw TRefused{};
        // The fraction of a TDateTime counts forward within its day even when the value is
        // negative: -1.25 is day -1 at 06:00. Hence days and time are converted apart, the latter
        // here giving 21600000 milliseconds.
        double MSecs = (std::trunc(Value) + DateDelta) * double(MSecsPerDay) +
                       std::round(std::fabs(Value - std::trunc(Value)) * MSecsPerDay);
        Type = etTimeStamp, Size = 8, Literal = PutLiteral(&MSecs, 8);
        break;
      }
      case 4: {
        TDateTime Value;
        if (!TryStrToDate(Text, Value)) throw TRefused{};
        std::int32_t Day = std::int32_t(std::trunc(Value)) + DateDelta;
        Type = etDate, Size = 4, Literal = PutLiteral(&Day, 4);
        break;
      }
      case 5: {
        TDateTime Value;
        if (!TryStrToTime(Text, Value)) throw TRefused{};
        std::int32_t MSecs = std::int32_t(std::round((Value - std::trunc(Value)) * MSecsPerDay));
        Type = etTime, Size = 4, Literal = PutLiteral(&MSecs, 4);
        break;
      }
      case 6: {
        // A leading T or t means true; any other text, even an empty one, is written as false
        // rather than refused.
        std::int16_t Value = !Text.empty() && (Text[0] == 'T' || Text[0] == 't') ? -1 : 0;
        Type = etBoolean, Size = 2, Literal = PutLiteral(&Value, 2);
        break;
      }
      case 7: {
        int Value;
        if (!TryStrToInt(Text, Value)) throw TRefused{};
        std::int32_t V = Value;
        Type = etInteger, Size = 4, Literal = PutLiteral(&V, 4);
        break;
      }
      case 8: {
        double Value;
        if (!TryStrToFloat(Text, Value)) throw TRefused{};
        std::uint8_t Bcd[BCDSize];
        DoubleToBCD(Value, 32, Node.Decimals, Bcd);
        Type = etBCD, Size = BCDSize, Literal = PutLiteral(Bcd, BCDSize);
        break;
      }
      default: {
        int Value;
        // The range is checked before narrowing, so 40000 is refused instead of wrapping to a
        // negative number.
        if (!TryStrToInt(Text, Value) || Value < -32768 || Value > 32767) throw TRefused{};
        std::int16_t V = std::int16_t(Value);
        Type = etSmallint, Size = 2, Literal = PutLiteral(&V, 2);
        break;
      }
    }
    PutWord(At + 8, Type);
    PutWord(At + 10, Size);
    PutWord(At + 12, Literal);
  }

  TDataSet* FTable;
  int FNodes;
  std::vector<std::uint8_t> FBytes;
  int FSlot;
  int FLiteral = 0;
  int FFieldCount = 0;
};

// Must agree with WriteNode, which takes one slot for each node visited.
int CountNodes(const TNode* Node) {
  return Node ? 1 + CountNodes(Node->Left.get()) + CountNodes(Node->Right.get()) : 0;
}
}  // namespace

std::vector<std::uint8_t> qvBuildFilterDescriptor(const String& Text, TDataSet* Table) {
  if (!Table) return {};
  try {
    TFilterParser Parser(Text, Table);
    std::unique_ptr<TNode> Root = Parser.Parse();
    return TDescriptorWriter(Table, CountNodes(Root.get())).Write(*Root);
  } catch (const TRefused&) {
    // Catches refusals alone; any other exception passes on to the caller.
    return {};
  }
}

void qvDropTableFilter(TDataSet* Table, int& FilterHandle) {
  if (FilterHandle == 0) return;
  if (auto* Engine = dynamic_cast<TDBDataSet*>(Table)) Engine->DropFilter(FilterHandle);
  // Cleared even when the dataset has no engine filters, so a stale handle is not used again.
  FilterHandle = 0;
}

bool qvApplyTableFilter(const String& Text, TDataSet* Table, int& FilterHandle, bool Force) {
  auto* Engine = dynamic_cast<TDBDataSet*>(Table);
  if (Engine == nullptr) return false;
  // Nothing is parsed for a closed table, so a faulty text still answers true here.
  if (!Table->Active() && !Force) {
    qvDropTableFilter(Table, FilterHandle);
    return true;
  }
  if (Trim(Text).empty()) {
    qvDropTableFilter(Table, FilterHandle);
    return true;
  }
  std::vector<std::uint8_t> Descriptor = qvBuildFilterDescriptor(Text, Table);
  // The old filter goes even when the new text was refused, so the table does not stay filtered by
  // a criterion that no longer matches its text.
  qvDropTableFilter(Table, FilterHandle);
  if (Descriptor.empty()) return false;
  try {
    FilterHandle = Engine->AddFilter(std::move(Descriptor));
  } catch (const EDatabaseError&) {
    FilterHandle = 0;
    return false;
  }
  return true;
}

bool qvSetFilterCallback(bool (*Callback)(void* ClientData, TDataSet* DataSet), TDataSet* DataSet,
                         void* ClientData, int& FilterHandle) {
  auto* Engine = dynamic_cast<TDBDataSet*>(DataSet);
  if (Engine == nullptr) {
    FilterHandle = 0;
    return false;
  }
  qvDropTableFilter(DataSet, FilterHandle);
  // Unlike the expression filter, an exception from AddFilter is not caught here; the handle is
  // already 0 by then.
  if (Callback != nullptr) FilterHandle = Engine->AddFilter(Callback, ClientData);
  return true;
}
