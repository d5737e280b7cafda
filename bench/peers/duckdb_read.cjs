// Reads each file named whole into an in-memory DuckDB table of two DOUBLE columns from its
// "X Y" lines, one file after another, with as many threads as the CPUs this process may use.
// Prints the seconds of the reads alone (the database is open before the clock starts) and the
// rows read.
const os = require("node:os");
const { DuckDBInstance } = require("@duckdb/node-api");

const quoted = (text) => `'${text.replaceAll("'", "''")}'`;

async function main() {
  const files = process.argv.slice(2);
  const instance = await DuckDBInstance.create(":memory:", { threads: String(os.availableParallelism()) });
  const connection = await instance.connect();
  const start = process.hrtime.bigint();
  for (const [i, file] of files.entries())
    await connection.run(
      `CREATE TABLE s${i} AS SELECT * FROM read_csv(${quoted(file)}, delim = ' ', header = false, ` +
        `columns = {'x': 'DOUBLE', 'y': 'DOUBLE'})`,
    );
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  let rows = 0;
  for (let i = 0; i < files.length; ++i)
    rows += Number((await connection.runAndReadAll(`SELECT count(*) FROM s${i}`)).getRows()[0][0]);
  console.log(`${seconds.toFixed(4)} ${rows}`);
}

main();
