// Reads each file named whole into memory with Polars, as two float64 columns of "X Y" lines,
// one file after another in this process. Prints the seconds of the reads alone (the module is
// loaded before the clock starts) and the rows read.
const pl = require("nodejs-polars");

const files = process.argv.slice(2);
const start = process.hrtime.bigint();
const frames = files.map((file) =>
  pl.readCSV(file, { sep: " ", hasHeader: false, schema: { x: pl.Float64, y: pl.Float64 } }),
);
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
const rows = frames.reduce((sum, frame) => sum + frame.height, 0);
console.log(`${seconds.toFixed(4)} ${rows}`);
