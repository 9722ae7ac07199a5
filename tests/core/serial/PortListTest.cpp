// Port numbers, the port list and the three line-setting lists, on a temporary device tree.

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempRoot.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// Builds a device tree under a temporary root. dev holds the device files, sys holds the tty class
// folders with their UART type files, and links holds the per-number symbolic links. SetUp points
// the port list at links, dev and sys, in that order, before each test.
class PortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dev);
    fs::create_directories(sys);
    fs::create_directories(links);
    ports.SetRoots({links, dev, sys});
  }
  void Device(const std::string& name) { std::ofstream(dev / name) << ""; }
  // Writes the UART type the port list reads. In the listing test, a type of 0 keeps the port off
  // the list, a nonzero type puts it on, and a port with no type file is left off.
  void Uart(int k, int type) {
    Device("ttyS" + std::to_string(k));
    const auto folder = sys / "class" / "tty" / ("ttyS" + std::to_string(k));
    fs::create_directories(folder);
    std::ofstream(folder / "type") << type << "\n";
  }
  // Makes a link named COM<n> that points at target. The target need not exist, so a link can
  // dangle.
  void Link(int com, const fs::path& target) {
    fs::create_symlink(target, links / ("COM" + std::to_string(com)));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& entry : ports.Enumerate()) texts.push_back(PortListText(entry));
    return texts;
  }

  TempRoot root;
  fs::path dev = root.Path() / "dev", sys = root.Path() / "sys", links = root.Config() / "ports";
  CPortList ports;
};

TEST_F(PortListTest, PortNumbersMapToLinksThenStandardDeviceNames) {
  Device("pts7");
  Link(5, dev / "pts7");
  ports.Register(40, "/dev/custom0");
  // Numbers 1 to 32 map to ttyS0 to ttyS31, 33 to 64 map to ttyUSB0 to ttyUSB31, and 65 onwards
  // map to ttyACM, so 70 gives ttyACM5. A link or a registered path for a number wins over the
  // standard name. 0 and negative numbers give an empty path.
  const struct {
    int com;
    std::string path;
  } cases[] = {
      {1, (dev / "ttyS0").string()},
      {32, (dev / "ttyS31").string()},
      {33, (dev / "ttyUSB0").string()},
      {64, (dev / "ttyUSB31").string()},
      {65, (dev / "ttyACM0").string()},
      {70, (dev / "ttyACM5").string()},
      {5, (links / "COM5").string()},
      {40, "/dev/custom0"},
      {0, ""},
      {-3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ports.DevicePath(c.com), c.path) << c.com;
}

TEST_F(PortListTest, ListsLinksThenUsbAcmAndRealUartsSkippingDeadLinks) {
  Device("ttyUSB1");
  Device("ttyUSB0");
  Device("ttyACM0");
  Uart(0, 4);
  Uart(1, 0);  // no UART behind it
  Uart(3, 1);
  Device("pts3");
  Link(12, dev / "pts3");
  Link(9, dev / "gone");  // the device went away
  Device("ttyS2");        // no type at all
  // Links come first, then USB, ACM and the UARTs, each under its standard number. ttyUSB1 becomes
  // 33 + 1 = 34 and ttyS3 becomes 3 + 1 = 4. The dangling COM9 and the untyped or typeless UARTs
  // are left out.
  const std::vector<std::string> expected = {"COM12 (pts3)",    "COM33 (ttyUSB0)",
                                             "COM34 (ttyUSB1)", "COM65 (ttyACM0)",
                                             "COM1 (ttyS0)",    "COM4 (ttyS3)"};
  EXPECT_EQ(Texts(), expected);
}

TEST_F(PortListTest, ALinkTakesItsNumberOnlyOnce) {
  Device("ttyUSB0");
  Device("x");
  Link(33, dev / "x");
  // The link already holds 33, so ttyUSB0, whose standard number is also 33, is not listed a
  // second time.
  EXPECT_EQ(Texts(), std::vector<std::string>{"COM33 (x)"});
}

TEST_F(PortListTest, AtMostTwentyPortsAreListedInOrder) {
  for (int k = 0; k < 25; ++k) Device("ttyUSB" + std::to_string(k));
  const auto entries = ports.Enumerate();
  ASSERT_EQ(entries.size(), 20u);
  // The listed ones are the first 20 in number order, so they get 33 to 52.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(entries[i].comNumber, 33 + i);
  // The command line's list has no cap.
  const auto all = ports.Enumerate(kAllPorts);
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all.back().comNumber, 33 + 24);
}

TEST_F(PortListTest, TwoIdenticalAdaptersAreToldApartByTheirIdentity) {
  // As the kernel lays it out: ttyUSB<k> below a USB interface below the USB device that
  // holds idVendor, idProduct and serial; ttyACM0's device is the interface itself.
  struct Adapter {
    std::string tty, usbDevice, interfaceAndBelow, byId, serial;
  };
  const Adapter adapters[] = {
      {"ttyUSB0", "1-1", "1-1:1.0/ttyUSB0", "usb-Maker_Cable_AAA111-if00-port0", "AAA111"},
      {"ttyUSB1", "1-2", "1-2:1.0/ttyUSB1", "usb-Maker_Cable_BBB222-if00-port0", "BBB222"},
      {"ttyACM0", "1-3", "1-3:1.0", "usb-Maker_Board_CCC333-if00", "CCC333"},
  };
  fs::create_directories(dev / "serial" / "by-id");
  for (const Adapter& a : adapters) {
    Device(a.tty);
    // The relative target resolves from dev/serial/by-id to dev/<tty>.
    fs::create_symlink("../../" + a.tty, dev / "serial" / "by-id" / a.byId);
    const fs::path usb = sys / "devices" / "pci0000:00" / "usb1" / a.usbDevice;
    fs::create_directories(usb / a.interfaceAndBelow);
    std::ofstream(usb / "idVendor") << "0403\n";
    std::ofstream(usb / "idProduct") << "6001\n";
    std::ofstream(usb / "serial") << a.serial << "\n";
    fs::create_directories(sys / "class" / "tty" / a.tty);
    // For ttyUSB the device link ends two levels below the folder holding idVendor, idProduct and
    // serial, while for ttyACM it ends one level below.
    fs::create_symlink(usb / a.interfaceAndBelow, sys / "class" / "tty" / a.tty / "device");
  }
  Device("pts3");  // a port without an adapter behind it
  Link(5, dev / "pts3");

  const auto entries = ports.Enumerate();
  ASSERT_EQ(entries.size(), 4u);
  // The COM5 link comes first and has no adapter behind it, so its identity is empty.
  EXPECT_EQ(entries[0].identity, PortIdentity{});
  for (std::size_t i = 0; i < 3; ++i) {
    const Adapter& a = adapters[i];
    EXPECT_EQ(entries[i + 1].label, a.tty);
    // Each identity is built from the by-id name, vendor:product and the serial. The identical
    // vendor and product are told apart only by the name and the serial.
    EXPECT_EQ(entries[i + 1].identity, (PortIdentity{a.byId, "0403:6001", a.serial})) << a.tty;
  }
  EXPECT_EQ(PortIdentityText(entries[1].identity),
            "usb-Maker_Cable_AAA111-if00-port0, USB 0403:6001, serial AAA111");
  EXPECT_EQ(PortIdentityText({}), "");
}

TEST_F(PortListTest, FillPortListsListsThePortsAndTheLineSettings) {
  Device("ttyUSB0");
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CHeadlessControlHost host(loop);
  // FillPortLists returns the number of ports it found.
  EXPECT_EQ(FillPortLists(host, ports), 1);
  EXPECT_EQ(host.Items(mainwnd::kComList), std::vector<std::string>{"COM33 (ttyUSB0)"});
  EXPECT_EQ(host.Selected(mainwnd::kComList), 0);
  EXPECT_EQ(host.Items(mainwnd::kBaudList),
            (std::vector<std::string>{"2400", "4800", "9600", "19200", "38400", "115200"}));
  // 9600 is selected by default, at index 2.
  EXPECT_EQ(host.Selected(mainwnd::kBaudList), 2);
  EXPECT_EQ(host.Items(mainwnd::kParityList), (std::vector<std::string>{"N", "O", "E"}));
  EXPECT_EQ(host.Selected(mainwnd::kParityList), 0);
  // The selected text reads back as port 33.
  EXPECT_EQ(ParseComNumber(host.Text(mainwnd::kComList)), 33);
}

TEST_F(PortListTest, AMachineWithoutPortsOffersCom1ToCom15) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CHeadlessControlHost host(loop);
  // With no ports found the function returns 0, and the list falls back to the fixed names COM1 to
  // COM15.
  EXPECT_EQ(FillPortLists(host, ports), 0);
  ASSERT_EQ(host.ItemCount(mainwnd::kComList), 15);
  EXPECT_EQ(host.Items(mainwnd::kComList).front(), "COM1");
  EXPECT_EQ(host.Items(mainwnd::kComList).back(), "COM15");
  EXPECT_EQ(host.Selected(mainwnd::kComList), 0);
}

TEST(ParseComNumber, ReadsTheNumberAfterTheFirstThreeCharacters) {
  // A space after COM is passed over. A minus sign, a letter, or no number at all gives 0.
  const struct {
    const char* text;
    int number;
  } cases[] = {{"COM12 (ttyS11)", 12},
               {"COM33 (ttyUSB0)", 33},
               {"COM1", 1},
               {"COM255", 255},
               {"COM", 0},
               {"CO", 0},
               {"", 0},
               {"COMx", 0},
               {"COM-3", 0},
               {"COM 7", 7}};
  for (const auto& c : cases) EXPECT_EQ(ParseComNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace orvane::test
